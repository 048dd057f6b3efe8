#!/usr/bin/env bash
# Whole-process figures of two builds side by side, in one run: peak resident memory of the tour
# and of a level-25 game, cold start headless and in a window under Xvfb (to the first presented
# menu frame) against the bare SDL program, and the size of the .deb when the build has made one.
# Each wall-clock figure is a median of RUNS runs, the builds' and the bare program's runs
# interleaved so the machine's load falls on all alike; the fastest run is given too.
#   bench/compare_builds.sh BEFORE_BUILD_DIR AFTER_BUILD_DIR     (RUNS=21)
set -euo pipefail
window=0
if [ "${1:-}" = --window ]; then window=1; shift; fi  # the window round, run under Xvfb (below)
before=$1
after=$2
runs=${RUNS:-21}
export SDL_AUDIODRIVER=dummy
if [ "$window" = 1 ]; then unset SDL_VIDEODRIVER; else export SDL_VIDEODRIVER=dummy; fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
peak_kb() {  # peak resident KB of a command
  /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1
}
start_ms() {  # wall-clock ms of one run
  local t0 t1
  t0=$(date +%s%N)
  "$@" >/dev/null 2>&1
  t1=$(date +%s%N)
  echo $(( (t1 - t0) / 1000 ))
}
median() { sort -n | awk '{a[NR]=$1} END {printf "%.1f", a[int((NR+1)/2)]/1000}'; }
fastest() { sort -n | awk 'NR==1 {printf "%.1f", $1/1000}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN{printf "%.2f", a/b}'; }
bare=$after/bench/bench_bare_sdl
# Cold start: RUNS rounds of the bare program and both builds to their first presented frame.
cold_start() {  # cold_start LABEL [varrow options...]
  local label=$1
  shift
  : >"$tmp/bare"; : >"$tmp/before"; : >"$tmp/after"
  # The store is made by the first run and found by the rest, as a player's start finds it.
  rm -f "$tmp"/s1.sqlite* "$tmp"/s2.sqlite*
  for _ in $(seq "$runs"); do
    start_ms "$bare" >>"$tmp/bare"
    start_ms "$before/app/varrow" "$@" --frames 1 --prefs "$tmp/s1.sqlite" >>"$tmp/before"
    start_ms "$after/app/varrow" "$@" --frames 1 --prefs "$tmp/s2.sqlite" >>"$tmp/after"
  done
  local b x y
  b=$(median <"$tmp/bare"); x=$(median <"$tmp/before"); y=$(median <"$tmp/after")
  echo "cold start $label, medians of $runs: bare SDL $b ms, before $x ms ($(ratio "$x" "$b")x), after $y ms ($(ratio "$y" "$b")x)"
  b=$(fastest <"$tmp/bare"); x=$(fastest <"$tmp/before"); y=$(fastest <"$tmp/after")
  echo "cold start $label, fastest runs: bare SDL $b ms, before $x ms ($(ratio "$x" "$b")x), after $y ms ($(ratio "$y" "$b")x)"
}
if [ "$window" = 1 ]; then
  cold_start "in a window (Xvfb)" --scene MenuScene
  exit
fi
for b in before after; do
  dir=${!b}
  rm -f "$tmp"/*.sqlite*
  echo "$b tour peak: $(peak_kb "$dir/app/varrow" --headless --tour --seed 3 --shots "$tmp/shots-$b" --prefs "$tmp/t.sqlite") KB"
  echo "$b level 25 peak: $(peak_kb "$dir/app/varrow" --headless --autoplay --seed 7 --level 25 --prefs "$tmp/l.sqlite") KB"
done
cold_start headless --headless --scene MenuScene
if command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --window "$before" "$after"
else
  echo "cold start in a window: not measured (no xvfb-run)"
fi
for deb in "$after"/varrow_*.deb; do
  [ -e "$deb" ] && echo "package: $(basename "$deb") $(stat -c %s "$deb") bytes"
done
