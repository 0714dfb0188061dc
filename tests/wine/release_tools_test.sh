#!/usr/bin/env bash
# The tools as the release zip ships them, stripped, run under Wine from the release's
# folder beside the shipped Gantrel.dat, as a user runs them once the zip is unpacked:
# each command prints what the build's own program prints, and ends the same way; and
# the shipped CSV files, their lines ending in CR LF for Notepad, build the shipped
# Gantrel.dat byte for byte.
#   release_tools_test.sh RELEASE_FOLDER BUILD_TOOLS_FOLDER TRAFFIC_FILE
# The caller sets WINEPREFIX, WINEDEBUG and WINEDLLOVERRIDES.
set -euo pipefail
release=$1
built=$2
traffic=$3
cd "$release"
failed=0

same() {
  local program=$1
  shift
  local shipped built_output shipped_status=0 built_status=0
  shipped=$(wine "./$program" "$@" 2>&1) || shipped_status=$?
  built_output=$(wine "$built/$program" "$@" 2>&1) || built_status=$?
  if [ -z "$shipped" ] || [ "$shipped" != "$built_output" ] || [ "$shipped_status" != "$built_status" ]; then
    echo "release_tools_test: $program $* printed (status $shipped_status):" >&2
    printf '%s\n' "$shipped" | head -5 >&2
    echo "release_tools_test: where the build's own printed (status $built_status):" >&2
    printf '%s\n' "$built_output" | head -5 >&2
    failed=1
  else
    printf '%s %s: %s\n' "$program" "$*" "$(printf '%s\n' "$shipped" | head -1)"
  fi
}

same gantrel-dat.exe airport Gantrel.dat EDDF
same gantrel-dat.exe airline Gantrel.dat SWISSAIR
same gantrel-dat.exe dump Gantrel.dat --airlines -
same gantrel-dat.exe dump Missing.dat --airlines -
same gantrel-traffic.exe list "$traffic"
same gantrel-traffic.exe leg "$traffic" --index 1 --now 100
same gantrel-traffic.exe leg "$traffic" --index 2 --at "Thu 08:30"
same gantrel-traffic.exe --help
same gantrel-dat.exe /?

rebuilt=$(mktemp -d)
trap 'rm -rf "$rebuilt"' EXIT
if wine ./gantrel-dat.exe build --airports airports.csv --airlines airlines.csv -o "$rebuilt/Gantrel.dat" \
  >"$rebuilt/out" 2>&1 && cmp -s Gantrel.dat "$rebuilt/Gantrel.dat"; then
  printf 'gantrel-dat.exe build from the shipped CSV files: %s\n' "$(head -1 "$rebuilt/out")"
else
  echo "release_tools_test: the shipped CSV files do not build the shipped Gantrel.dat:" >&2
  head -5 "$rebuilt/out" >&2
  failed=1
fi
exit $failed
