#!/usr/bin/env bash
# Prepares the private Wine prefix that every Wine test of this build shares: created
# once, switched to Wine's null graphics driver so that windows, timers and messages
# work with no display, and checked by running gantrel-sim.exe once.
#   wine_prefix.sh PREFIX GANTREL_SIM_EXE
# The caller sets WINEPREFIX=PREFIX, WINEDEBUG and WINEDLLOVERRIDES.
set -euo pipefail
prefix=$1
program=$2

if ! command -v wine >/dev/null; then
  echo "wine_prefix: Wine is missing; as root: dpkg --add-architecture i386 && apt-get update &&" \
       "apt-get install wine wine32:i386 (./run test does this)" >&2
  exit 1
fi
if [ ! -f "$program" ]; then
  echo "wine_prefix: $program is missing; build the windows preset first" >&2
  exit 1
fi

ready=$prefix/.gantrel-null-graphics
if [ ! -f "$ready" ]; then
  rm -rf "$prefix"
  mkdir -p "$prefix"
  wineboot --init >/dev/null 2>&1
  registry=$prefix/null-graphics.reg
  printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Wine\\Drivers]\n"Graphics"="null"\n' >"$registry"
  wine regedit "$registry" >/dev/null 2>&1
  wineserver -w
  touch "$ready"
fi

# A 32-bit program runs: without wine32 this is where it shows.
if ! usage=$(wine "$program" --help 2>"$prefix/check.stderr"); then
  echo "wine_prefix: $program does not run under Wine:" >&2
  sed 's/^/  /' "$prefix/check.stderr" >&2
  echo "wine_prefix: 32-bit programs need wine32:i386 (dpkg --add-architecture i386 && apt-get install wine32:i386)" >&2
  exit 1
fi
case "$usage" in
  usage:\ gantrel-sim*) ;;
  *) echo "wine_prefix: $program --help printed \"$usage\"" >&2; exit 1 ;;
esac
