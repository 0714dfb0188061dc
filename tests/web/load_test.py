#!/usr/bin/env python3
"""A load on the browser display, loopback only, bounded in count and time: the stand-in
simulator serves the busy hour (tests/web/busy; under Wine the built-in scenario) in
real time with the board switched on, while tens of clients send a few hundred requests, slow clients among them, and
then a burst of more connections than the server holds comes at once.

    load_test.py --sim SIM --module MODULE --scenario FOLDER --traffic-tool TOOL --work FOLDER
                 [--wine] [--most-ms MS]

Every request of the ordinary clients must get its whole answer with the right status;
the slow ones (a head a byte at a time, a connection that says nothing, a reader that
takes its answer a little at a time) must be let go or served without holding up the
others; of the burst the server must hold what it can and turn the rest away with 503.
The simulator's own measure of its timers (show timing) then says how long one poll of
the display held its thread: no poll may take more than --most-ms (1 ms by default).
With --wine the simulator is gantrel-sim.exe with Gantrel.gau under Wine.
"""

import argparse
import http.client
import os
import re
import select
import shutil
import socket
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scene  # noqa: E402

BURST = 60
CONNECTION_CAPACITY = 32
# A client that is too slow has 5 s from the moment the server takes it; the server's
# thread takes it as it comes. Under Wine every socket call goes through the Wine server
# and takes a good part of a millisecond: the same load is given more patience there.
limits = {"clients": 24, "requests_each": 12, "answer_wait_s": 10, "held_s": 7, "burst_wait_s": 12, "serve_s": 30,
          "burst_turned_away": BURST - CONNECTION_CAPACITY}
WINE_LIMITS = {"answer_wait_s": 30, "held_s": 20, "burst_wait_s": 40, "serve_s": 45}

# What the ordinary clients ask for, in turn, and the status each must get.
ASKS = [
    ("GET", "/", 200),
    ("GET", "/board.json", 200),
    ("GET", "/display.js", 200),
    ("GET", "/board.json?airport=EDDF", 200),
    ("HEAD", "/", 200),
    ("GET", "/display.css", 200),
    ("GET", "/nowhere", 404),
    ("POST", "/board.json", 405),
]

lock = threading.Lock()
problems = []
figures = {"answered": 0, "slow let go": 0, "slow served": 0, "burst held": 0, "burst turned away": 0}


def problem(text):
    with lock:
        problems.append(text)


def count(name, by=1):
    with lock:
        figures[name] += by


def ordinary(host, port, index):
    for n in range(limits["requests_each"]):
        method, path, status = ASKS[(index + n) % len(ASKS)]
        connection = http.client.HTTPConnection(host, port, timeout=limits["answer_wait_s"])
        try:
            connection.request(method, path)
            answer = connection.getresponse()
            body = answer.read()
            length = int(answer.getheader("Content-Length", "-1"))
            if answer.status != status:
                problem(f"{method} {path}: status {answer.status}, not {status}")
            elif method != "HEAD" and len(body) != length:
                problem(f"{method} {path}: {len(body)} bytes of the {length} its head announced")
            else:
                count("answered")
        except Exception as error:  # noqa: BLE001
            problem(f"{method} {path}: {error!r}")
        finally:
            connection.close()


def slow_head(host, port):
    """A head a byte every half second: the server must let go of it within its 5 s."""
    started = time.monotonic()
    with socket.create_connection((host, port), timeout=limits["held_s"] + 5) as client:
        head = b"GET /board.json HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + b"x" * 100 + b"\r\n\r\n"
        data = b""
        try:
            for byte in head:
                client.sendall(bytes([byte]))
                # Half a second for the next byte, unless the server speaks or closes first.
                readable, _, _ = select.select([client], [], [], 0.5)
                if readable:
                    data = client.recv(4096)
                    break
        except OSError:
            pass
        taken = time.monotonic() - started
        if data and not data.startswith(b"HTTP/1.1 408 "):
            problem(f"a slow head was answered {data[:40]!r}")
        elif taken > limits['held_s']:
            problem(f"a slow head was held {taken:.1f} s")
        else:
            count("slow let go")


def silent(host, port):
    """A connection that never says anything: let go within 5 s, with 408."""
    started = time.monotonic()
    with socket.create_connection((host, port), timeout=limits["held_s"] + 5) as client:
        try:
            data = client.recv(4096)
        except OSError:
            data = b""
        taken = time.monotonic() - started
        if taken > limits['held_s'] or (data and not data.startswith(b"HTTP/1.1 408 ")):
            problem(f"a silent connection was held {taken:.1f} s and told {data[:40]!r}")
        else:
            count("slow let go")


def slow_reader(host, port):
    """Takes its answer a few bytes at a time: served whole, or let go; never a hang."""
    client = socket.socket()
    client.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 2048)
    client.settimeout(40)
    client.connect((host, port))
    client.sendall(b"GET /display.js HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
    received = b""
    try:
        while True:
            chunk = client.recv(64)
            if not chunk:
                break
            received += chunk
            time.sleep(0.02)
    except OSError:
        pass
    client.close()
    if received.startswith(b"HTTP/1.1 200 OK"):
        count("slow served")
    else:
        count("slow let go")


def burst(host, port):
    """More connections at once than the server has: it takes what it holds, turns the
    rest away at once with 503, and lets go of the ones it holds, which say nothing, with
    408 five seconds after it took them."""
    clients = []
    for _ in range(BURST):
        try:
            clients.append(socket.create_connection((host, port), timeout=10))
        except OSError as error:
            problem(f"a connection of the burst was refused: {error!r}")
    answers = {}
    deadline = time.monotonic() + limits["burst_wait_s"]
    while len(answers) < len(clients) and time.monotonic() < deadline:
        waiting = [client for client in clients if client not in answers]
        readable, _, _ = select.select(waiting, [], [], 0.5)
        for client in readable:
            try:
                answers[client] = client.recv(4096)
            except OSError:
                answers[client] = b""
    for client in clients:
        data = answers.get(client)
        if data is None:
            problem("a connection of the burst was never answered")
        elif data.startswith(b"HTTP/1.1 503 "):
            count("burst turned away")
        elif data.startswith(b"HTTP/1.1 408 "):
            count("burst held")
        else:
            problem(f"a connection of the burst was told {data[:40]!r}")
        client.close()
    # Taken more slowly than they come (under Wine), connections let go make room for
    # others of the burst: fewer are turned away, but never does the server hold more
    # than it has.
    if figures["burst turned away"] < limits["burst_turned_away"]:
        problem(f"of {BURST} connections at once only {figures['burst turned away']} were turned away")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--sim", required=True)
    parser.add_argument("--module", required=True)
    parser.add_argument("--scenario", required=True)
    parser.add_argument("--traffic-tool", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--wine", action="store_true")
    parser.add_argument("--most-ms", type=float, default=1.0)
    parser.add_argument("--most-wall-ms", type=float, default=20.0)
    arguments = parser.parse_args()
    if arguments.wine:
        limits.update(WINE_LIMITS)
    for name in ("sim", "module", "scenario", "traffic_tool"):
        setattr(arguments, name, os.path.abspath(getattr(arguments, name)))

    work = os.path.abspath(arguments.work)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    folder = os.path.join(work, "simulator")
    # On Windows the simulator folder is the program's, and only the built-in scenario
    # can be brought into it.
    if arguments.wine:
        scenario_command = scene.prepare_default(arguments.scenario, folder)
    else:
        scenario_command = scene.prepare_busy(arguments.scenario, arguments.traffic_tool, folder)
    if arguments.wine:
        program = os.path.join(folder, "gantrel-sim.exe")
        shutil.copy(arguments.sim, program)
        module = "Z:" + os.path.abspath(arguments.module).replace("/", "\\")
        command = ["wine", program, "--module", module]
    else:
        command = [arguments.sim, "--module", arguments.module]
    lines = [scenario_command, f"folder {folder}", "start", scene.POWER, scene.RANGE_UP, scene.RANGE_UP,
             f"serve {limits['serve_s']}", "show timing"]
    script = scene.write_script(os.path.join(work, "load.script"), lines)
    sim, url = scene.start_serving(command, script, folder, cwd=folder)
    host, port = re.match(r"http://([\d.]+):(\d+)/", url).groups()
    port = int(port)
    print(f"load_test: the display is at {url}")

    # The clients give way to the simulator: on a machine of two cores they would
    # otherwise take the simulator's core from under it now and then, and that wait
    # would be timed as the poll's own.
    os.nice(10)
    started = time.monotonic()
    threads = [threading.Thread(target=ordinary, args=(host, port, i)) for i in range(limits["clients"])]
    threads += [threading.Thread(target=slow_head, args=(host, port)) for _ in range(3)]
    threads += [threading.Thread(target=silent, args=(host, port)) for _ in range(2)]
    threads += [threading.Thread(target=slow_reader, args=(host, port)) for _ in range(2)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join(timeout=60)
    load_seconds = time.monotonic() - started
    burst(host, port)
    output, errors = sim.communicate(timeout=limits["serve_s"] + 60)
    if sim.returncode != 0:
        problem(f"the simulator ended with status {sim.returncode}: {errors.decode(errors='replace')}")

    requests = limits["clients"] * limits["requests_each"]
    print(f"load_test: {requests} requests from {limits['clients']} clients and 7 slow ones in {load_seconds:.1f} s: "
          f"{figures['answered']} answered whole; slow clients: {figures['slow let go']} let go, "
          f"{figures['slow served']} served; burst of {BURST}: {figures['burst held']} held, "
          f"{figures['burst turned away']} turned away with 503")
    if figures["answered"] != requests:
        problem(f"{requests - figures['answered']} of {requests} requests went without their answer")
    # The display's timer ticks every 20 ms or every second; the refresh timer's 10 s
    # ticks are the board's own work. On the processor is the timer's own work natively;
    # under Wine, which cannot tell that finely, the timer procedure's call alone is. The
    # time of the clock holds besides whatever else took the processor meanwhile (the
    # clients among them), and under Wine the message loop's turn that dispatched the tick.
    longest, longest_own = 0.0, None
    for line in output.decode(errors="replace").splitlines():
        print(f"load_test: {line}")
        match = re.match(r"timer (\d+) ms: (\d+) ticks, longest ([\d.]+) ms", line)
        if match and match.group(1) in ("20", "1000"):
            longest = max(longest, float(match.group(3)))
            own = re.search(r"(?:on the processor|in the module's call) ([\d.]+) ms", line)
            if own:
                longest_own = max(longest_own or 0.0, float(own.group(1)))
    if longest == 0.0:
        problem("the simulator timed no tick of the display's timer")
    own = longest_own if longest_own is not None else longest
    if own > arguments.most_ms:
        problem(f"a poll of the display held the simulator {own:.3f} ms, more than {arguments.most_ms} ms")
    if longest > arguments.most_wall_ms:
        problem(f"a poll of the display took {longest:.3f} ms of the clock, more than {arguments.most_wall_ms} ms")
    for text in problems:
        print(f"load_test: {text}", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
