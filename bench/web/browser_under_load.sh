#!/usr/bin/env bash
# The browser test RUNS times in a row (default 10) while stress-ng keeps the machine loaded to
# twice its cores, as a busy machine would be:
#   bench/web/browser_under_load.sh [RUNS] [BUILD_DIR]      (after the asan build)
# Prints one line a run (its checks, seconds, load) and the failures' first lines; exit 1 if any
# run failed. The load is stopped when the script ends, whichever way. VARROW_STRESS_WORKERS
# sets the stress-ng workers (0: none, on a machine that others already load).
set -euo pipefail
runs=${1:-10}
build=${2:-build/asan}
workers=${VARROW_STRESS_WORKERS:-$(( $(nproc) * 2 ))}
if [ "$workers" -gt 0 ]; then
  stress-ng --cpu "$workers" --quiet &
  load=$!
  trap 'kill "$load" 2>/dev/null || true; wait "$load" 2>/dev/null || true' EXIT
  sleep 5  # the load is up before the first run
fi
passed=0
for i in $(seq 1 "$runs"); do
  start=$(date +%s)
  if out=$(ctest --test-dir "$build" -R '^web\.browser$' -V 2>&1); then verdict=pass; passed=$((passed + 1)); else verdict=FAIL; fi
  checks=$(grep -o '[0-9]* passed, [0-9]* failed' <<<"$out" | tail -1 || true)
  echo "run $i: $verdict, $checks, $(( $(date +%s) - start )) s, load $(cut -d' ' -f1 /proc/loadavg)"
  if [ "$verdict" = FAIL ]; then grep -A6 'FAIL ' <<<"$out" | head -40; fi
done
echo "$passed of $runs runs passed with stress-ng --cpu $workers on $(nproc) cores"
[ "$passed" = "$runs" ]
