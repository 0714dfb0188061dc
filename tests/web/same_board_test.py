#!/usr/bin/env python3
"""The real Gantrel.gau under Wine serves the same display as the native module for the
same script: the built-in scenario with the board switched on, Frankfurt picked in the
panel's airport list at 128 nm, and the simulator paused while both serve at once.

    same_board_test.py --sim SIM --module MODULE --sim-exe EXE --windows-module GAU
                       --scenario FOLDER --work FOLDER

/board.json (the automatic airport and ?airport=EDDF) must be the same from both, but
for its serial, which counts the boards each has published; the page's own files must be
the same bytes.
"""

import argparse
import http.client
import json
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scene  # noqa: E402

SERVE_SECONDS = 30
PATHS = ["/board.json", "/board.json?airport=EDDF", "/", "/display.js", "/display.css"]


def fetch(url, path):
    host, port = url[len("http://"):].rstrip("/").split(":")
    connection = http.client.HTTPConnection(host, int(port), timeout=20)
    try:
        connection.request("GET", path)
        answer = connection.getresponse()
        return answer.status, answer.read()
    finally:
        connection.close()


def board(url, path):
    """The board once the display has one, its serial left out."""
    deadline = time.monotonic() + 20
    while True:
        status, body = fetch(url, path)
        if status == 200:
            data = json.loads(body)
            data.pop("serial")
            return data
        if time.monotonic() > deadline:
            raise SystemExit(f"same_board_test: {url}{path[1:]} answers {status}")
        time.sleep(0.5)


def main():
    parser = argparse.ArgumentParser()
    for name in ("sim", "module", "sim-exe", "windows-module", "scenario", "work"):
        parser.add_argument("--" + name, required=True)
    arguments = parser.parse_args()
    work = os.path.abspath(arguments.work)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)

    runs = {}
    for kind in ("native", "wine"):
        folder = os.path.join(work, kind)
        scenario_command = scene.prepare_default(os.path.abspath(arguments.scenario), folder)
        if kind == "wine":
            program = os.path.join(folder, "gantrel-sim.exe")
            shutil.copy(arguments.sim_exe, program)
            command = ["wine", program, "--module", "Z:" + os.path.abspath(arguments.windows_module).replace("/", "\\")]
        else:
            command = [os.path.abspath(arguments.sim), "--module", os.path.abspath(arguments.module)]
        setup = [scenario_command, f"folder {folder}", "start", scene.POWER] + [scene.RANGE_UP] * 5
        list_page, list_line = scene.find_airport(command, work, setup, "EDDF")
        lines = setup + [scene.TITLE_LINE] + [scene.PAGE_DOWN] * (list_page - 1) + [scene.line_click(list_line),
                                                                                  f"serve {SERVE_SECONDS} paused"]
        script = scene.write_script(os.path.join(work, kind + ".script"), lines)
        runs[kind] = scene.start_serving(command, script, folder, cwd=folder)
        print(f"same_board_test: {kind}: the display is at {runs[kind][1]}")

    failures = 0
    try:
        for path in PATHS:
            if path.startswith("/board.json"):
                native, wine = board(runs["native"][1], path), board(runs["wine"][1], path)
                same = native == wine
                shown = f"{len(native['departures'])} departures, {len(native['arrivals'])} arrivals"
            else:
                native, wine = fetch(runs["native"][1], path), fetch(runs["wine"][1], path)
                same = native == wine and native[0] == 200
                shown = f"{len(native[1])} bytes"
            if same:
                print(f"same_board_test: {path}: the same from both ({shown})")
            else:
                failures += 1
                print(f"same_board_test: {path} differs:\n  native: {native}\n  wine:   {wine}", file=sys.stderr)
    finally:
        for process, _ in runs.values():
            process.wait(timeout=SERVE_SECONDS + 60)
    for kind, (process, _) in runs.items():
        if process.returncode != 0:
            failures += 1
            print(f"same_board_test: the {kind} simulator ended with status {process.returncode}: "
                  f"{process.stderr.read().decode(errors='replace')}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
