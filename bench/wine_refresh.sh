#!/usr/bin/env bash
# wine_refresh.sh [TICKS] [packages | own-files]: the board's refresh as Windows runs it.
# Writes the benchmarks' world (four traffic files, 500 aircraft in range, the
# directory; with "packages", 125 traffic files of AI traffic packages instead, with
# "own-files" a file for each aircraft) into build/native/bench/wine-refresh/world
# (world-KIND), then times TICKS ticks of the refresh timer
# (50 by default) with gantrel-refresh-ticks in each case below, twice in one run: the
# native program with the native module, and the Windows program with the real
# Gantrel.gau under Wine, each over the snapshot of the traffic (the module's own
# work, bench/snapshot_traffic.h) and over the stand-in's traffic interface itself.
# Every run must show the same board; the table gives the median tick of each and the
# ratio Wine / native. Needs the native and windows presets built (./run test builds
# both) and Wine (./run deps).
#
# GANTREL_BENCH_CPU=N runs both programs, and Wine's server, on CPU N alone. Every open
# and close of a file under Wine is a round trip to Wine's server process; on a virtual
# machine a wake-up from one CPU to another can make such a round trip cost 50 to
# 70 µs, against about 9 µs when both processes share a CPU (docs/PERFORMANCE.md).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
ticks=${1:-50}
kind=${2:-}
if [ -n "$kind" ] && [ "$kind" != packages ] && [ "$kind" != own-files ]; then
  echo "usage: wine_refresh.sh [TICKS] [packages | own-files]" >&2
  exit 2
fi
native=$root/build/native
windows=$root/build/windows
work=$native/bench/wine-refresh
world=$work/world${kind:+-$kind}
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=

for file in "$native/bench/gantrel-write-bench-world" "$native/bench/gantrel-refresh-ticks" \
  "$native/Gantrel.so" "$windows/bench/gantrel-refresh-ticks.exe" "$windows/Gantrel.gau" \
  "$windows/sim/gantrel-sim.exe"; do
  if [ ! -f "$file" ]; then
    echo "wine_refresh: $file is missing; build the native and windows presets first" >&2
    exit 1
  fi
done
pin=()
[ -n "${GANTREL_BENCH_CPU:-}" ] && pin=(taskset -c "$GANTREL_BENCH_CPU")
# A server still running from an earlier run keeps the CPUs it started on.
wineserver -k 2>/dev/null || true
mkdir -p "$work"
"${pin[@]}" bash "$root/tests/wine/wine_prefix.sh" "$WINEPREFIX" "$windows/sim/gantrel-sim.exe"

rm -rf "$world"
"$native/bench/gantrel-write-bench-world" "$world" ${kind:+"$kind"}
# On Windows the module takes the simulator folder from the program's path, so the
# program runs from the world's folder with the module in its Gauges folder.
cp "$windows/bench/gantrel-refresh-ticks.exe" "$world/"
cp "$windows/Gantrel.gau" "$world/Gauges/"

# NAME and the clicks after the power button: the departures board (the board as it
# comes on), and the parked board, which reads each dark aircraft's schedule twice.
cases=("departures" "parked BoardButtons 85 25")
# How the module reads the traffic: from the snapshot of the stand-in's answers (the
# module's own work), or from the stand-in itself, as gantrel-sim runs it.
traffics=("snapshot" "stand-in")

value() { awk -v key="$1" '$1 == key { print $2 }' "$2"; }

printf '%-12s %-9s %6s %12s %12s %8s\n' case traffic ticks "native (us)" "Wine (us)" ratio
cd "$world"
for entry in "${cases[@]}"; do
  read -r name clicks <<<"$entry"
  for traffic in "${traffics[@]}"; do
    option=()
    [ "$traffic" = stand-in ] && option=(--standin-traffic)
    out=$work/$name${kind:+.$kind}.$traffic
    # shellcheck disable=SC2086  # the clicks are words
    "${pin[@]}" "$native/bench/gantrel-refresh-ticks" --module "$native/Gantrel.so" "${option[@]}" world.script "$ticks" \
      $clicks >"$out.native"
    # shellcheck disable=SC2086
    "${pin[@]}" wine gantrel-refresh-ticks.exe "${option[@]}" world.script "$ticks" $clicks | tr -d '\r' >"$out.wine"
    if ! diff <(grep '|' "$out.native") <(grep '|' "$out.wine") >/dev/null; then
      echo "wine_refresh: $name: the board under Wine differs from the native one:" >&2
      diff <(grep '|' "$out.native") <(grep '|' "$out.wine") >&2 || true
      exit 1
    fi
    n=$(value tick_median_us "$out.native")
    w=$(value tick_median_us "$out.wine")
    awk -v name="$name" -v traffic="$traffic" -v ticks="$ticks" -v n="$n" -v w="$w" 'BEGIN {
      printf "%-12s %-9s %6d %12.1f %12.1f %8.2f\n", name, traffic, ticks, n, w, w / n }'
  done
  if ! diff <(grep '|' "$work/$name${kind:+.$kind}.snapshot.native") \
    <(grep '|' "$work/$name${kind:+.$kind}.stand-in.native") >/dev/null; then
    echo "wine_refresh: $name: the board over the snapshot differs from the one over the stand-in" >&2
    exit 1
  fi
done
