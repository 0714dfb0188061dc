#!/usr/bin/env python3
"""The browser display in Debian's headless Chromium, served by the module in the
stand-in simulator, paused so that nothing moves while the page and the panel are
compared.

    browser_test.py --sim SIM --module MODULE --scenario FOLDER --traffic-tool TOOL
                    --work FOLDER [--pictures DOCS]

In each scene (the built-in scenario, and the busy hour of tests/web/busy) the panel is
set as the display shows Frankfurt: Frankfurt picked in its airport list, 128 nm, and
its texts printed page by page in the departures and the arrivals mode. The page must
show exactly the flights of those lines, in their order, with their times, flights,
airports and statuses (the busy hour has departures alone), under the panel's airport
and clock. In the busy hour, more flights than the window holds, its pages must turn by
themselves and show every flight once. Stopped (the simulator's process stopped, as a
hung simulator is) the page must say so and stop saying it once answers come again, and
say so again when the server is gone; with every connection of the server taken it must
say the simulator is busy, and no more once it is served again. --pictures writes a television-sized and a
phone-sized picture of the built-in scenario's page into that folder.
"""

import argparse
import os
import select
import signal
import socket
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scene  # noqa: E402
from chromium import Chromium  # noqa: E402

PAGE_TURN_SECONDS = 8
# More than the server's 32 connections, so that the page finds none free.
CONNECTIONS_HELD = 40

failures = []


def fail(message):
    print(f"browser_test: {message}", file=sys.stderr)
    failures.append(message)


# Each board's rows as the page has them, shown or not.
READ_ROWS = """
Array.from(document.querySelectorAll('#%s tbody tr')).map(function (row) {
  var time = row.querySelector('.time');
  var day = time.querySelector('.day');
  return {place: row.querySelector('.place').textContent, flight: row.querySelector('.flight').textContent,
          time: time.firstChild.nodeValue + (day ? ' ' + day.textContent : ''),
          status: row.querySelector('.status').textContent, shown: !row.hidden};
})
"""


def page_rows(page, board):
    return page.evaluate(READ_ROWS % board)


def shown_as_panel(rows):
    """The page's rows as the panel's lines show them: the airport cut to the line's 26
    characters."""
    return [{"place": row["place"][:26].rstrip(), "flight": row["flight"], "time": row["time"],
             "status": row["status"]} for row in rows]


def wait_for_notice(page, words, timeout):
    try:
        page.wait_for(f"!document.getElementById('notice').hidden && "
                      f"document.getElementById('notice').textContent.indexOf({words!r}) >= 0", timeout=timeout)
        return page.evaluate("document.getElementById('notice').textContent")
    except Exception:
        return None


def hold_every_connection(url, released):
    """Holds every connection the server has until released: each silent one is let go
    after 5 s and taken again at once."""
    host, port = url[len("http://"):].rstrip("/").split(":")
    held = []
    while not released.is_set():
        held = [client for client in held if client.fileno() >= 0 and not readable_or_closed(client)]
        while len(held) < CONNECTIONS_HELD:
            held.append(socket.create_connection((host, int(port)), timeout=5))
        released.wait(0.2)
    for client in held:
        client.close()


def readable_or_closed(client):
    """Whether the server has said something to it (its 408 or 503) or closed it; closes
    it then."""
    ready, _, _ = select.select([client], [], [], 0)
    if ready:
        client.close()
    return bool(ready)


def check_paging(browser, url, board, rows):
    """In a window too small for every flight the board's pages turn by themselves and,
    in one round of them, show every flight once, in order."""
    page = browser.new_page(1024, 480)
    page.navigate(url)
    page.wait_for(f"document.querySelectorAll('#{board} tbody tr').length > 0")
    pages = int(page.evaluate(f"document.getElementById('{board}').dataset.pages"))
    if pages < 2:
        fail(f"{len(rows)} {board} fit one page: the window shows too much for paging to be tried")
        return
    seen = {}
    deadline = time.monotonic() + (pages + 1) * PAGE_TURN_SECONDS + 5
    while len(seen) < pages and time.monotonic() < deadline:
        number = int(page.evaluate(f"document.getElementById('{board}').dataset.page"))
        if number not in seen:
            seen[number] = [row for row in page_rows(page, board) if row["shown"]]
        time.sleep(0.5)
    if len(seen) < pages:
        fail(f"the {board} showed pages {sorted(seen)} of {pages}")
        return
    order = [row["flight"] for number in sorted(seen) for row in seen[number]]
    if order != [row["flight"] for row in rows]:
        fail(f"the {board}' pages together are not every flight once, in order: {order}")
    else:
        sizes = [len(seen[number]) for number in sorted(seen)]
        print(f"browser_test: {len(rows)} {board} on {pages} pages of {sizes} lines, turning by themselves")


def serve_and_look(arguments, name, prepare, look, serve_seconds, boards):
    """Runs the scene's board script serving, calls look(browser, url, sim) while it
    serves, waits for it to end and compares the page's rows look returned with the
    panel's."""
    work = os.path.join(os.path.abspath(arguments.work), name)
    os.makedirs(work, exist_ok=True)
    folder = os.path.join(work, "simulator")
    scenario_command = prepare(folder)
    command = [arguments.sim, "--module", arguments.module]
    setup = [scenario_command, f"folder {folder}", "start", scene.POWER] + [scene.RANGE_UP] * 5
    list_page, list_line = scene.find_airport(command, work, setup, "EDDF")
    script = scene.write_script(os.path.join(work, "display.script"),
                                scene.board_script(setup, list_page, list_line, f"serve {serve_seconds} paused"))
    sim, url = scene.start_serving(command, script, folder)
    print(f"browser_test: {name}: the display is at {url}")
    try:
        with Chromium() as browser:
            seen, heading = look(browser, url, sim)
    finally:
        if sim.poll() is None:
            sim.wait(timeout=serve_seconds + 30)
        output, errors = sim.communicate()
    if sim.returncode != 0:
        fail(f"{name}: the simulator ended with status {sim.returncode}: {errors.decode(errors='replace')}")
    panel, first = scene.panel_boards(output)
    title = first["title"].strip()
    if heading[1] != title[:3] or not title[4:].startswith(heading[0][:38]):
        fail(f"{name}: the page's heading {heading[:2]} is not the panel's airport {title!r}")
    if heading[2] != first["clock"]:
        fail(f"{name}: the page's clock {heading[2]!r} is not the panel's {first['clock']!r}")
    for board in boards:
        if not panel[board]:
            fail(f"{name}: the panel shows no {board}: the comparison would prove nothing")
        elif shown_as_panel(seen[board]) != panel[board]:
            fail(f"{name}: the page's {board} are not the panel's:\n  panel: {panel[board]}\n"
                 f"  page:  {shown_as_panel(seen[board])}")
        else:
            print(f"browser_test: {name}: the page shows the panel's {len(panel[board])} {board}, in its order")


def read_page(page):
    page.wait_for("document.getElementById('clock').textContent.length > 0")
    seen = {board: page_rows(page, board) for board in ("departures", "arrivals")}
    heading = page.evaluate("[document.getElementById('airport-name').textContent, "
                            "document.getElementById('airport-code').textContent, "
                            "document.getElementById('clock').textContent]")
    return seen, heading


def expect_notice_gone(tv, notice, event, unsaid, stayed):
    """The page's notice of an event that is over by now, as wait_for_notice found it:
    it must have been shown, and must go."""
    if not notice:
        fail(unsaid)
        return
    print(f"browser_test: {event}, the page says: {notice}")
    try:
        tv.wait_for("document.getElementById('notice').hidden", timeout=15)
    except Exception:
        fail(stayed)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--sim", required=True)
    parser.add_argument("--module", required=True)
    parser.add_argument("--scenario", required=True)
    parser.add_argument("--traffic-tool", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--pictures")
    arguments = parser.parse_args()

    def look_at_default(browser, url, sim):
        tv = browser.new_page(1920, 1080)
        tv.navigate(url)
        result = read_page(tv)
        if arguments.pictures:
            tv.screenshot(os.path.join(arguments.pictures, "display-tv.png"))
            phone = browser.new_page(390, 844, scale=2, mobile=True)
            phone.navigate(url, settle=2)
            phone.screenshot(os.path.join(arguments.pictures, "display-phone.png"))
        return result

    def look_at_busy(browser, url, sim):
        tv = browser.new_page(1920, 1080)
        tv.navigate(url)
        result = read_page(tv)
        check_paging(browser, url, "departures", result[0]["departures"])

        # Every connection of the server taken: the page is turned away with 503, says
        # the simulator is busy once that lasts, and no more once it is served again.
        hold = threading.Event()
        holder = threading.Thread(target=hold_every_connection, args=(url, hold))
        holder.start()
        notice = wait_for_notice(tv, "busy", 25)
        hold.set()
        holder.join()
        expect_notice_gone(tv, notice, "turned away",
                           "the page did not say so when the server turned it away again and again",
                           "the page went on saying the simulator is busy once it was served again")

        # The simulator stops answering: its process stopped, as a hung one is.
        os.kill(sim.pid, signal.SIGSTOP)
        notice = wait_for_notice(tv, "not answering", 15)
        os.kill(sim.pid, signal.SIGCONT)
        expect_notice_gone(tv, notice, "stopped", "the page did not say so when the simulator stopped answering",
                           "the page went on saying the simulator does not answer once it answered again")
        # The server goes with the module at the end of the script.
        sim.wait(timeout=120)
        notice = wait_for_notice(tv, "not answering", 15)
        if not notice:
            fail("the page did not say so when the server was gone")
        else:
            print(f"browser_test: gone, the page says: {notice}")
        if tv.evaluate("document.querySelectorAll('#departures tbody tr').length") != len(result[0]["departures"]):
            fail("the page dropped the flights it had when the server went")
        return result

    serve_and_look(arguments, "default", lambda folder: scene.prepare_default(arguments.scenario, folder),
                   look_at_default, 15, ("departures", "arrivals"))
    serve_and_look(arguments, "busy",
                   lambda folder: scene.prepare_busy(arguments.scenario, arguments.traffic_tool, folder), look_at_busy,
                   65, ("departures",))
    if failures:
        print(f"browser_test: {len(failures)} failures", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
