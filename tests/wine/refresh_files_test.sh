#!/usr/bin/env bash
# refresh_files_test.sh NATIVE_BUILD WINDOWS_BUILD WORK: the real Gantrel.gau under Wine
# shows the board the native module shows when the aircraft in range come from many
# traffic files: the 123 files of a world of AI traffic packages, and 500 files, one for
# each aircraft, the most one refresh can meet. Each world is written into WORK by
# gantrel-write-bench-world; gantrel-refresh-ticks switches the board on (and for the
# parked board presses its mode button), fires the refresh timer and prints the board's
# texts, with the native module and under Wine with the Windows module.
set -euo pipefail
native=$(cd "$1" && pwd)
windows=$(cd "$2" && pwd)
mkdir -p "$3"
work=$(cd "$3" && pwd)

fail() {
  echo "refresh_files_test: $*" >&2
  exit 1
}

for kind in packages own-files; do
  world=$work/$kind
  rm -rf "$world"
  "$native/bench/gantrel-write-bench-world" "$world" "$kind"
  # On Windows the module takes the simulator folder from the program's path.
  cp "$windows/bench/gantrel-refresh-ticks.exe" "$world/"
  cp "$windows/Gantrel.gau" "$world/Gauges/"
  for entry in "departures" "parked BoardButtons 85 25"; do
    read -r name clicks <<<"$entry"
    native_board=$world/$name.native
    wine_board=$world/$name.wine
    # shellcheck disable=SC2086  # the clicks are words
    (cd "$world" && "$native/bench/gantrel-refresh-ticks" --module "$native/Gantrel.so" world.script 1 $clicks) |
      grep '|' >"$native_board"
    # shellcheck disable=SC2086
    (cd "$world" && wine gantrel-refresh-ticks.exe world.script 1 $clicks) | tr -d '\r' | grep '|' >"$wine_board"
    # The board lists flights, a full first page of them.
    grep -q '^line9| [A-Z]' "$native_board" || fail "$kind, $name: the native board lists fewer than ten flights"
    diff -u "$native_board" "$wine_board" >&2 || fail "$kind, $name: the board under Wine differs from the native one"
    echo "$kind, $name: the same board natively and under Wine ($(grep '^range|' "$native_board"))"
  done
  # The mode button was pressed: the parked board is another board.
  ! cmp -s "$world/departures.native" "$world/parked.native" || fail "$kind: the parked board is the departures board"
done
