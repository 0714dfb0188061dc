#!/usr/bin/env python3
"""The command lines of ./run and gantrel-sim as on any Unix tool: --help prints the
usage on standard output and exits 0; a bad argument prints what is wrong and the usage
on standard error and exits 2; an option without its value says what it needs.

./run is run from a copy alone in a folder of its own, so that a fault in its argument
handling can never start a build of the source tree.

usage: command_line_test.py [--run RUN] --sim GANTREL_SIM [--wine]"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

RUN = None
SIM = None
WINE = False


def call(command, *arguments):
    result = subprocess.run([*command, *arguments], capture_output=True, text=True, encoding="utf-8",
                            stdin=subprocess.DEVNULL, timeout=120, check=False)
    return result.returncode, result.stdout, result.stderr


class CommandLineCases:
    """The cases of one program: its command, its help options, and its bad command
    lines with the first line of standard error each gives."""

    command = None
    help_options = ()
    bad = ()

    def usage(self):
        status, out, err = call(self.command(), self.help_options[0])
        self.assertEqual((status, err), (0, ""))
        self.assertTrue(out.startswith("usage: "), out)
        return out

    def test_help_prints_the_usage_on_standard_output(self):
        usage = self.usage()
        for option in self.help_options[1:]:
            with self.subTest(option):
                self.assertEqual(call(self.command(), option), (0, usage, ""))


    def test_a_bad_command_line_says_what_is_wrong_then_the_usage_and_exits_2(self):
        usage = self.usage()
        for label, arguments, problem in self.bad:
            with self.subTest(label):
                self.assertEqual(call(self.command(), *arguments), (2, "", problem + "\n" + usage))


class GantrelSimTest(CommandLineCases, unittest.TestCase):
    help_options = ("--help", "-h")
    bad = (
        ("an unknown option", ["--bogus"], 'gantrel-sim: unknown argument "--bogus"'),
        ("a word where none belongs", ["--rate", "2", "fast"], 'gantrel-sim: unknown argument "fast"'),
        ("--rate without its number", ["--rate"], "gantrel-sim: --rate needs a number"),
        ("--rate with an empty number", ["--rate="], "gantrel-sim: --rate needs a number"),
        ("--rate followed by another option", ["--rate", "--png", "a.png"], "gantrel-sim: --rate needs a number"),
        ("--rate not a number", ["--rate", "fast"],
         'gantrel-sim: rate "fast" is not a number above 0 and at most 3600'),
        ("--rate above its range", ["--rate", "3601"],
         'gantrel-sim: rate "3601" is not a number above 0 and at most 3600'),
        ("--module without its path", ["--module"], "gantrel-sim: --module needs a path"),
        ("--script without its file", ["--rate", "2", "--script"],
         "gantrel-sim: --script needs a file, or - for standard input"),
        ("--png without its file", ["--png"], "gantrel-sim: --png needs a file"),
        ("--script and --png together", ["--script", "-", "--png", "a.png"],
         "gantrel-sim: --script and --png go one at a time; a script draws with png FILE"),
    )

    # Under Wine each call takes seconds: the cases that show the Windows program reads
    # its command line as the native one does.
    wine_cases = ("an unknown option", "--rate without its number", "--script without its file")

    def command(self):
        return SIM

    def setUp(self):
        if WINE:
            self.bad = tuple(case for case in self.bad if case[0] in self.wine_cases)

    def test_the_last_of_an_option_given_twice_counts(self):
        # An empty script file runs and ends at once. Its path begins with a slash, which
        # a Windows program might take for an option of its own.
        with tempfile.TemporaryDirectory() as folder:
            script = os.path.join(folder, "empty.script")
            with open(script, "w", encoding="utf-8"):
                pass
            self.assertEqual(call(SIM, "--script", "no-such.script", "--script", script), (0, "", ""))


class RunTest(CommandLineCases, unittest.TestCase):
    help_options = ("--help", "-h")
    bad = (
        ("an unknown command", ["bogus"], 'run: unknown command "bogus"'),
        ("an argument after test", ["test", "--fast"], 'run: test takes no arguments, not "--fast"'),
        ("an argument after deps", ["deps", "now"], 'run: deps takes no arguments, not "now"'),
    )

    def setUp(self):
        if RUN is None:
            self.skipTest("no ./run given")
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.run_copy = os.path.join(self.folder.name, "run")
        shutil.copy2(RUN, self.run_copy)

    def tearDown(self):
        # Nothing but the copy: no build folder, no log.
        self.assertEqual(os.listdir(self.folder.name), ["run"])

    def command(self):
        return [self.run_copy]


def main():
    global RUN, SIM, WINE
    parser = argparse.ArgumentParser(prog="command_line_test.py")
    parser.add_argument("--run")
    parser.add_argument("--sim", required=True)
    parser.add_argument("--wine", action="store_true", help="run the simulator, a Windows program, under Wine")
    arguments, rest = parser.parse_known_args()
    RUN = arguments.run
    WINE = arguments.wine
    SIM = ["wine", arguments.sim] if arguments.wine else [arguments.sim]
    unittest.main(argv=sys.argv[:1] + rest)


if __name__ == "__main__":
    main()
