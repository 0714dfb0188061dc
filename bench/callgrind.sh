#!/usr/bin/env bash
# callgrind.sh PROGRAM [BENCHMARK ARGS...]: runs a benchmark program under callgrind and
# prints the instructions of one operation of each benchmark (module and floor), taken
# from the longest run of each, with their ratio. Instruction counts do not depend on
# the machine's load; time spent in the kernel (file opens and reads) is not counted.
set -euo pipefail
program=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$work/out" \
  "$program" --benchmark_min_time=0.02 --benchmark_repetitions=1 "$@" >/dev/null 2>"$work/stderr"
# The dumps come in the order of the iteration lines.
grep '^callgrind-iterations ' "$work/stderr" | awk '{print $2, $3}' >"$work/iterations"
for dump in $(ls "$work"/out.* | awk -F. '{print $NF, $0}' | sort -n | cut -d" " -f2); do
  grep '^totals:' "$dump" | awk '{print $2}'
done >"$work/totals"
paste -d' ' "$work/iterations" "$work/totals" | awk '
  { name = $1; if ($2 >= runs[name]) { runs[name] = $2; per[name] = $3 / $2 } }
  END {
    printf "%-40s %16s %16s %8s\n", "operation", "module (Ir)", "floor (Ir)", "ratio"
    n = 0
    for (name in per) {
      stem = name; sub(/\/(module|floor)$/, "", stem)
      if (!(stem in seen)) { seen[stem] = 1; order[n++] = stem }
    }
    for (i = 0; i < n; i++) {
      stem = order[i]; m = per[stem "/module"]; f = per[stem "/floor"]
      ratio = (f > 0) ? sprintf("%.2f", m / f) : "-"
      printf "%-40s %16.0f %16.0f %8s\n", stem, m, f, ratio
    }
  }' | (read -r header; echo "$header"; sort)
