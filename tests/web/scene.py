"""Scenes the stand-in simulator serves the browser display in, for the display's tests:
a simulator folder of the test's own, with a Gantrel.ini that lets the system choose the
port, the simulator run on a script in it, the address read from the module's
Gantrel.log, and the panel's texts read back from what the script printed.

The built-in scenario's folder (the build's) is copied whole; the busy scene of
tests/web/busy is compiled into the folder with gantrel-traffic, beside a copy of the
built directory file.
"""

import os
import re
import shutil
import subprocess
import time

HERE = os.path.dirname(os.path.abspath(__file__))
BUSY = os.path.join(HERE, "busy")
BUSY_TRAFFIC = os.path.join("Scenery", "World", "scenery", "traffic_Busy.bgl")

POWER = "click PowerButton 5 5"
RANGE_UP = "click RangeButtons 25 5"
PAGE_DOWN = "click UpDownButtons 5 35"
TITLE_LINE = "click Gantrel 10 25"
DEPARTURES = "click BoardButtons 0 20"
ARRIVALS = "click BoardButtons 0 0"
PAGES_AT_MOST = 12


def line_click(line):
    return f"click Gantrel 10 {59 + 15 * line + 5}"


def prepare_default(scenario_folder, folder):
    """A copy of the built-in scenario's folder; the script's scenario command."""
    shutil.rmtree(folder, ignore_errors=True)
    shutil.copytree(scenario_folder, folder,
                    ignore=shutil.ignore_patterns("*.exe", "Gantrel.log", "Gantrel.ini", "*.gau", ".*"))
    write_settings(folder)
    return "scenario default"


def prepare_busy(scenario_folder, traffic_tool, folder):
    """The busy scene compiled into the folder; the script's scenario command."""
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(os.path.join(folder, "Gauges"))
    shutil.copy(os.path.join(scenario_folder, "Gauges", "Gantrel.dat"), os.path.join(folder, "Gauges"))
    traffic = os.path.join(folder, BUSY_TRAFFIC)
    os.makedirs(os.path.dirname(traffic))
    subprocess.run([traffic_tool, "compile", os.path.join(BUSY, "Flightplans_Busy.txt"), "--aircraft",
                    os.path.join(BUSY, "Aircraft_Busy.txt"), "-o", traffic], check=True, capture_output=True)
    write_settings(folder)
    return "scenario " + os.path.join(BUSY, "scenario.txt")


def write_settings(folder, text="[web]\r\nport=0\r\n"):
    with open(os.path.join(folder, "Gauges", "Gantrel.ini"), "w", newline="") as ini:
        ini.write(text)


def log_path(folder):
    return os.path.join(folder, "Gauges", "Gantrel.log")


def write_script(path, lines):
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")
    return path


def run_script(command, script):
    return subprocess.run(command + ["--script", script], capture_output=True, timeout=300)


def start_serving(command, script, folder, cwd=None):
    """The simulator started on the script, and the display's address once its Gantrel.log
    names one; the log a run before left is taken away first."""
    if os.path.exists(log_path(folder)):
        os.remove(log_path(folder))
    process = subprocess.Popen(command + ["--script", script], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               cwd=cwd)
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        if os.path.exists(log_path(folder)):
            with open(log_path(folder), encoding="ascii", errors="replace") as log:
                found = re.search(r"http://127\.0\.0\.1:\d+/", log.read())
            if found:
                return process, found.group(0)
        if process.poll() is not None:
            break
        time.sleep(0.1)
    process.kill()
    output, errors = process.communicate()
    raise SystemExit(f"the module wrote no address into {log_path(folder)}: {errors.decode(errors='replace')}")


def text_blocks(output):
    """The blocks of fourteen texts a script printed, each a dict of name to text."""
    blocks, block = [], {}
    for raw in output.decode("cp1252").split("\n"):
        match = re.fullmatch(r"(clock|range|title|header|line\d)\|(.*)\|", raw)
        if not match:
            continue
        block[match.group(1)] = match.group(2)
        if match.group(1) == "line9":
            blocks.append(block)
            block = {}
    return blocks


def page_of(block):
    match = re.search(r"(\d+)/(\d+)$", block["range"].strip())
    return (int(match.group(1)), int(match.group(2))) if match else (0, 0)


def find_airport(command, work, setup, icao):
    """Page and line of the airport in the panel's airport list, after the setup."""
    script = write_script(os.path.join(work, "airport-list.script"),
                          setup + [TITLE_LINE, "texts"] + [PAGE_DOWN, "texts"] * PAGES_AT_MOST)
    for block in text_blocks(run_script(command, script).stdout):
        for n in range(10):
            if block[f"line{n}"].rstrip().endswith(icao):
                return page_of(block)[0], n
    raise SystemExit(f"{icao} is not in the panel's airport list")


def board_script(setup, list_page, list_line, serve):
    """The setup, the airport picked in the panel's list, both boards printed page by page
    (departures first), the departures mode again, then the serve command."""
    lines = setup + [TITLE_LINE] + [PAGE_DOWN] * (list_page - 1) + [line_click(list_line)]
    for mode in (DEPARTURES, ARRIVALS):
        lines += [mode, "texts"] + [PAGE_DOWN, "texts"] * PAGES_AT_MOST
    return lines + [DEPARTURES, serve]


def panel_boards(output):
    """The departures and the arrivals as board_script's run printed them: each row's
    airport, flight, time and status as the page shows them, every page once, and the
    first block of texts."""
    blocks = text_blocks(output)
    per_mode = {"departures": blocks[:PAGES_AT_MOST + 1], "arrivals": blocks[PAGES_AT_MOST + 1:]}
    boards = {}
    for board, mode_blocks in per_mode.items():
        rows, seen = [], set()
        for block in mode_blocks:
            page = page_of(block)
            if page in seen:
                continue
            seen.add(page)
            for n in range(10):
                line = block[f"line{n}"]
                if not line.strip():
                    continue
                time_text = line[38:46] if board == "departures" else line[38:43]
                rows.append({
                    "place": line[1:27].rstrip(),
                    "flight": " ".join(line[28:35].split()),
                    "time": " ".join(time_text.split()),
                    "status": line[47:58].rstrip(),
                })
        boards[board] = rows
    return boards, blocks[0]
