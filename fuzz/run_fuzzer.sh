#!/usr/bin/env bash
# run_fuzzer.sh FUZZER SEEDS CORPUS SECONDS [FLAGS...]: fuzz for SECONDS from the seeds,
# keeping the corpus between runs, with the fuzzer's own libFuzzer flags. libFuzzer exits
# non-zero on a crash, a leak or a sanitizer report, and so does this script.
set -euo pipefail
fuzzer=$1 seeds=$2 corpus=$3 seconds=$4
shift 4
mkdir -p "$corpus"
[ -d "$seeds" ] && cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
cd "$(dirname "$corpus")"
exec "$fuzzer" "$corpus" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 "$@"
