#!/usr/bin/env bash
# campaign.sh [NAME...]: a fuzzing campaign over every fuzzer of the sanitize build, or
# over those named. One fuzzer after the other runs until it has made GANTREL_FUZZ_RUNS
# runs (10 000 000 unless set), shared among GANTREL_FUZZ_PROCESSES processes of it (4
# unless set) that grow one corpus together, from its seeds and whatever an earlier
# campaign left in GANTREL_FUZZ_CAMPAIGN (build/fuzz-campaign unless set). Each fuzzer's
# flags are those it runs with under CTest. Prints each fuzzer's runs, time and rate as it
# ends; exits 1 when any fuzzer found a crash, a leak, a sanitizer report or a broken
# check (its input is kept as crash-*, leak-* or timeout-* in the fuzzer's folder there,
# its report in the fuzz-N.log files beside it).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${GANTREL_FUZZ_BUILD:-build/sanitize}
runs=${GANTREL_FUZZ_RUNS:-10000000}
processes=${GANTREL_FUZZ_PROCESSES:-4}
campaign=${GANTREL_FUZZ_CAMPAIGN:-build/fuzz-campaign}
list=$build/fuzz/fuzzers.txt

say() { printf 'campaign: %s\n' "$*" >&2; }

if [ ! -f "$list" ]; then
  say "no $list: build the sanitize preset first (./run fuzz does)"
  exit 2
fi
case "$runs$processes" in
  *[!0-9]* | '')
    say "GANTREL_FUZZ_RUNS and GANTREL_FUZZ_PROCESSES are whole numbers"
    exit 2
    ;;
esac
if [ "$processes" -lt 1 ]; then
  say "GANTREL_FUZZ_PROCESSES is at least 1"
  exit 2
fi

mkdir -p "$campaign"
campaign=$(cd "$campaign" && pwd)
# Every process makes its share of the runs, rounded up.
share=$(((runs + processes - 1) / processes))
status=0
found=0
printf '%-22s %12s %9s %9s  %s\n' fuzzer runs seconds runs/s result
while IFS='|' read -r name program seeds flags; do
  [ -n "$name" ] || continue
  if [ $# -gt 0 ]; then
    wanted=0
    for asked in "$@"; do [ "$asked" = "$name" ] && wanted=1; done
    [ $wanted -eq 1 ] || continue
  fi
  found=$((found + 1))
  folder=$campaign/$name
  mkdir -p "$folder/corpus"
  rm -f "$folder"/fuzz-*.log
  [ -d "$seeds" ] && cp -n "$seeds"/* "$folder/corpus/" 2>/dev/null || true
  start=$(date +%s)
  result=clean
  # shellcheck disable=SC2086  # the fuzzer's flags are words
  if ! (cd "$folder" && "$program" corpus -jobs="$processes" -workers="$processes" -runs="$share" \
    -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$folder/" $flags \
    >"$folder/campaign.log" 2>&1); then
    result="FOUND SOMETHING: see $folder"
  fi
  seconds=$(($(date +%s) - start))
  total=$(cat "$folder"/fuzz-*.log 2>/dev/null | awk '/^stat::number_of_executed_units:/ {sum += $2} END {print sum + 0}')
  if grep -qE '^==[0-9]+==ERROR|^SUMMARY: |deadly signal|Test unit written' "$folder"/fuzz-*.log 2>/dev/null; then
    result="FOUND SOMETHING: see $folder"
  fi
  if [ "$total" -lt "$runs" ] && [ "$result" = clean ]; then
    result="only $total runs: see $folder"
  fi
  [ "$result" = clean ] || status=1
  printf '%-22s %12s %9s %9s  %s\n' "$name" "$total" "$seconds" "$((total / (seconds > 0 ? seconds : 1)))" \
    "$result"
done <"$list"
if [ "$found" -eq 0 ]; then
  say "no fuzzer of that name in $list"
  exit 2
fi
exit $status
