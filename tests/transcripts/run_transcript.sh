#!/usr/bin/env bash
# Runs one script transcript and compares it whole with the expected one.
#   run_transcript.sh EXPECTED ACTUAL [--stdin FILE] COMMAND...
# The transcript is the command's standard output; when the command fails, a line
# "exit status N" and its "gantrel-sim: " lines from standard error follow. Anything
# else on standard error (a runtime's noise) does not count.
set -uo pipefail
expected=$1
actual=$2
shift 2
input=/dev/null
if [ "${1:-}" = "--stdin" ]; then
  input=$2
  shift 2
fi

errors=$actual.stderr
"$@" <"$input" >"$actual" 2>"$errors"
status=$?
if [ $status -ne 0 ]; then
  echo "exit status $status" >>"$actual"
  grep '^gantrel-sim: ' "$errors" >>"$actual"
fi

if ! diff -u --label expected --label actual "$expected" "$actual"; then
  echo "run_transcript: $(basename "$expected" .expected): the transcript differs (- expected, + actual)" >&2
  echo "run_transcript: standard error was:" >&2
  sed 's/^/  /' "$errors" >&2
  echo "run_transcript: if the new transcript is right: cp $actual $expected" >&2
  exit 1
fi
