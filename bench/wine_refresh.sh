#!/usr/bin/env bash
# wine_refresh.sh [ROUNDS] [packages | own-files]: the board's refresh and list build as
# Windows runs them. Writes the benchmarks' world (four traffic files, 500 aircraft in
# range, the directory; with "packages", 125 traffic files of AI traffic packages
# instead, with "own-files" a file for each aircraft) into
# build/native/bench/wine-refresh/world (world-KIND), then runs ROUNDS rounds (20 by
# default) of gantrel-refresh-ticks in each case below, twice in one run: the native
# program with the native module, and the Windows program with the real Gantrel.gau
# under Wine, each over the snapshot of the traffic (the module's own work,
# bench/snapshot_traffic.h) and over the stand-in's traffic interface itself. A round
# fires the refresh timer (or opens the airport list) and redraws the board every 10 ms
# until it shows the new rows. Every run must show the same board; the table gives the
# longest call into the module on the simulator's thread (the tick that asks, or a
# redraw), and the median and longest time until the board showed the work. Needs the
# native and windows presets built (./run test builds both) and Wine (./run deps).
#
# GANTREL_NATIVE_MODULE and GANTREL_WINDOWS_MODULE time other module files (Gantrel.so
# and Gantrel.gau of another tree, for figures before a change) with the same programs.
#
# GANTREL_BENCH_CPU=N runs both programs, and Wine's server, on CPU N alone. Every open
# and close of a file under Wine is a round trip to Wine's server process; on a virtual
# machine a wake-up from one CPU to another can make such a round trip cost 50 to
# 70 µs, against about 9 µs when both processes share a CPU (docs/PERFORMANCE.md).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-20}
kind=${2:-}
if [ -n "$kind" ] && [ "$kind" != packages ] && [ "$kind" != own-files ]; then
  echo "usage: wine_refresh.sh [TICKS] [packages | own-files]" >&2
  exit 2
fi
native=$root/build/native
windows=$root/build/windows
native_module=${GANTREL_NATIVE_MODULE:-$native/Gantrel.so}
windows_module=${GANTREL_WINDOWS_MODULE:-$windows/Gantrel.gau}
work=$native/bench/wine-refresh
world=$work/world${kind:+-$kind}
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=

for file in "$native/bench/gantrel-write-bench-world" "$native/bench/gantrel-refresh-ticks" \
  "$native_module" "$windows/bench/gantrel-refresh-ticks.exe" "$windows_module" \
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
cp "$windows_module" "$world/Gauges/Gantrel.gau"

# NAME, the program's option and the clicks after the power button: the departures
# board (the board as it comes on), the arrivals and en-route boards, the parked board,
# which reads each dark aircraft's schedule twice, and the airport list.
cases=("departures - " "arrivals - BoardButtons 5 5" "enroute - BoardButtons 85 5" "parked - BoardButtons 85 25"
  "list --list ")
# How the module reads the traffic: from the snapshot of the stand-in's answers (the
# module's own work), or from the stand-in itself, as gantrel-sim runs it.
traffics=("snapshot" "stand-in")

value() { awk -v key="$1" '$1 == key { print $2 }' "$2"; }

printf '%-11s %-9s %6s | %-29s | %-29s\n' "" "" "" "native" "Wine"
printf '%-11s %-9s %6s | %9s %9s %9s | %9s %9s %9s\n' case traffic rounds "tick (us)" "done (ms)" "worst" \
  "tick (us)" "done (ms)" "worst"
cd "$world"
for entry in "${cases[@]}"; do
  read -r name mode clicks <<<"$entry"
  for traffic in "${traffics[@]}"; do
    option=()
    [ "$mode" != - ] && option+=("$mode")
    [ "$traffic" = stand-in ] && option+=(--standin-traffic)
    out=$work/$name${kind:+.$kind}.$traffic
    # shellcheck disable=SC2086  # the clicks are words
    "${pin[@]}" "$native/bench/gantrel-refresh-ticks" --module "$native_module" "${option[@]}" world.script "$rounds" \
      $clicks >"$out.native"
    # shellcheck disable=SC2086
    "${pin[@]}" wine gantrel-refresh-ticks.exe "${option[@]}" world.script "$rounds" $clicks | tr -d '\r' >"$out.wine"
    if ! diff <(grep '|' "$out.native") <(grep '|' "$out.wine") >/dev/null; then
      echo "wine_refresh: $name: the board under Wine differs from the native one:" >&2
      diff <(grep '|' "$out.native") <(grep '|' "$out.wine") >&2 || true
      exit 1
    fi
    printf '%-11s %-9s %6d | %9.1f %9.2f %9.2f | %9.1f %9.2f %9.2f\n' "$name" "$traffic" "$rounds" \
      "$(value tick_longest_us "$out.native")" "$(value complete_median_ms "$out.native")" \
      "$(value complete_longest_ms "$out.native")" "$(value tick_longest_us "$out.wine")" \
      "$(value complete_median_ms "$out.wine")" "$(value complete_longest_ms "$out.wine")"
  done
  if ! diff <(grep '|' "$work/$name${kind:+.$kind}.snapshot.native") \
    <(grep '|' "$work/$name${kind:+.$kind}.stand-in.native") >/dev/null; then
    echo "wine_refresh: $name: the board over the snapshot differs from the one over the stand-in" >&2
    exit 1
  fi
done
