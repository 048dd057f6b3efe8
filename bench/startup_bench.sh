#!/usr/bin/env bash
# Start-up time to the first presented frame: `varrow --frames 1` (engine, first scene, first
# draw, present, exit) against bench_bare_sdl (the same window and renderer, one cleared frame).
# Both open a real window; without a display the script re-runs itself under Xvfb.
#   bench/startup_bench.sh [BUILD_DIR]      (default build/release; RUNS=20)
set -euo pipefail
build=${1:-build/release}
runs=${RUNS:-20}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
prefs=$(mktemp -d)/prefs.sqlite
bare="$build/bench/bench_bare_sdl"
game="$build/app/varrow --frames 1 --prefs $prefs"

if command -v hyperfine >/dev/null; then
  hyperfine -N --warmup 3 --runs "$runs" "$bare" "$game"
  exit
fi
# Without hyperfine: the median of RUNS wall-clock runs each.
median_ms() {
  local times=()
  for _ in $(seq "$runs"); do
    local t0 t1
    t0=$(date +%s%N)
    $1 >/dev/null 2>&1
    t1=$(date +%s%N)
    times+=($(( (t1 - t0) / 1000 )))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "%.1f", a[int((NR+1)/2)]/1000}'
}
b=$(median_ms "$bare")
g=$(median_ms "$game")
echo "bare SDL window: ${b} ms (median of $runs)"
echo "varrow --frames 1: ${g} ms (median of $runs)"
awk -v b="$b" -v g="$g" 'BEGIN {printf "ratio: %.2f\n", g / b}'
