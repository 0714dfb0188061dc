#!/usr/bin/env python3
"""Runs one script transcript with gantrel-sim.exe and the real Gantrel.gau under Wine.

  run_wine_transcript.py --sim-exe EXE --module GAU --work FOLDER --build-tree FOLDER...
                         [--stdin] SCRIPT EXPECTED ACTUAL

The module takes its simulator folder from the path of the program that loaded it, so
gantrel-sim.exe has to run from inside the folder that the script's `folder` command
names. This runner finds that folder in the script, puts a copy of the program there
(or, for a script that names none or a folder outside the build trees, in an empty folder
of its own below --work), and
then runs the script from the script's folder exactly as the native transcript test
does, through run_transcript.sh, so that the two transcripts compare byte for byte.
"""

import argparse
import filecmp
import os
import re
import shutil
import sys

PROGRAM = "gantrel-sim.exe"
RUN_TRANSCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "transcripts",
                              "run_transcript.sh")
VARIABLE = re.compile(r"\$\{([A-Za-z_][A-Za-z0-9_]*)\}")


def fail(message):
    print(f"run_wine_transcript: {message}", file=sys.stderr)
    sys.exit(1)


def split_words(line):
    """The words of a script line as gantrel-sim splits them (docs/SCRIPTING.md), or None
    for a line it would refuse; gantrel-sim.exe then reports that line itself."""
    words = []
    i = 0
    while i < len(line):
        c = line[i]
        if c in " \t\r":
            i += 1
            continue
        if c == "#":
            break
        word = ""
        if c == '"':
            i += 1
            while True:
                if i >= len(line):
                    return None
                c = line[i]
                i += 1
                if c == '"':
                    break
                if c == "\\" and i < len(line) and line[i] in '"\\':
                    c = line[i]
                    i += 1
                word += c
        else:
            while i < len(line) and line[i] not in " \t\r#":
                word += line[i]
                i += 1
        try:
            word = VARIABLE.sub(lambda match: os.environ[match.group(1)], word)
        except KeyError:
            return None
        words.append(word)
    return words


def named_folders(script):
    """The existing folders that the script's folder commands name, each once, in order."""
    base = os.path.dirname(os.path.abspath(script))
    folders = []
    with open(script, "rb") as lines:
        for raw in lines:
            words = split_words(raw.decode("utf-8", "replace").rstrip("\n"))
            if not words or words[0] != "folder" or len(words) != 2:
                continue
            folder = os.path.realpath(os.path.join(base, words[1]))
            if os.path.isdir(folder) and folder not in folders:
                folders.append(folder)
    return folders


def inside(folder, trees):
    return any(os.path.commonpath([folder, os.path.realpath(tree)]) == os.path.realpath(tree)
               for tree in trees)


def place_program(program, folder):
    """Puts a copy of the program into the folder. Several tests may do this at once for
    the same folder, so the copy is written aside and renamed into place."""
    target = os.path.join(folder, PROGRAM)
    if os.path.isfile(target) and filecmp.cmp(program, target, shallow=False):
        return target
    aside = os.path.join(folder, f".{PROGRAM}.{os.getpid()}")
    shutil.copyfile(program, aside)
    os.replace(aside, target)
    return target


def windows_path(path):
    """The path as a Windows program under Wine names it: drive Z: is the host's root."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--sim-exe", required=True)
    parser.add_argument("--module", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--build-tree", action="append", required=True)
    parser.add_argument("--stdin", action="store_true")
    parser.add_argument("script")
    parser.add_argument("expected")
    parser.add_argument("actual")
    arguments = parser.parse_args()

    if shutil.which("wine") is None:
        fail("wine is missing; as root: dpkg --add-architecture i386 && apt-get update && "
             "apt-get install wine wine32:i386")
    for needed in (arguments.sim_exe, arguments.module, arguments.script):
        if not os.path.isfile(needed):
            fail(f"{needed} is missing; build the windows preset first (and the target release, "
                 f"for the module the release zip ships)")

    name = os.path.splitext(os.path.basename(arguments.script))[0]
    folders = named_folders(arguments.script)
    if len(folders) > 1:
        fail(f"{name}.script names {len(folders)} simulator folders ({', '.join(folders)}); "
             f"gantrel-sim.exe runs from inside one")
    folder = folders[0] if folders else None
    if folder and not inside(folder, arguments.build_tree):
        # The program is never copied into the sources: it runs from a folder of its own
        # and answers the folder command as it would anywhere else.
        print(f"run_wine_transcript: {name}.script names the simulator folder {folder}, outside "
              f"the build trees; gantrel-sim.exe runs from a folder of its own", file=sys.stderr)
        folder = None
    if not folder:
        # As bare as the native run's simulator folder, the script's own source folder.
        run = os.path.splitext(os.path.basename(arguments.actual))[0]
        folder = os.path.join(arguments.work, run + ".simulator")
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
    program = place_program(arguments.sim_exe, folder)

    command = ["bash", RUN_TRANSCRIPT, arguments.expected, arguments.actual]
    script_word = os.path.basename(arguments.script)
    if arguments.stdin:
        command += ["--stdin", script_word]
        script_word = "-"
    command += ["wine", program, "--module", windows_path(arguments.module), "--script", script_word]
    os.chdir(os.path.dirname(os.path.abspath(arguments.script)))
    os.execvp("bash", command)


if __name__ == "__main__":
    main()
