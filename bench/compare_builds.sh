#!/usr/bin/env bash
# Whole-process figures of two builds side by side, in one run: peak resident memory of the tour
# and of a level-25 game, cold start headless against the bare SDL program, and the size of the
# .deb when the build has made one. Each wall-clock figure is a median of RUNS runs, the two
# builds' runs interleaved so the machine's load falls on both alike.
#   bench/compare_builds.sh BEFORE_BUILD_DIR AFTER_BUILD_DIR     (RUNS=21)
set -euo pipefail
before=$1
after=$2
runs=${RUNS:-21}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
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
bare=$after/bench/bench_bare_sdl
for b in before after; do
  dir=${!b}
  rm -f "$tmp"/*.sqlite*
  echo "$b tour peak: $(peak_kb "$dir/app/varrow" --headless --tour --shots "$tmp/shots-$b" --prefs "$tmp/t.sqlite") KB"
  echo "$b level 25 peak: $(peak_kb "$dir/app/varrow" --headless --autoplay --seed 7 --level 25 --prefs "$tmp/l.sqlite") KB"
done
: >"$tmp/bare"; : >"$tmp/before"; : >"$tmp/after"
for _ in $(seq "$runs"); do
  start_ms "$bare" >>"$tmp/bare"
  start_ms "$before/app/varrow" --headless --scene MenuScene --frames 1 --prefs "$tmp/s1.sqlite" >>"$tmp/before"
  start_ms "$after/app/varrow" --headless --scene MenuScene --frames 1 --prefs "$tmp/s2.sqlite" >>"$tmp/after"
done
b=$(median <"$tmp/bare"); x=$(median <"$tmp/before"); y=$(median <"$tmp/after")
echo "cold start headless, medians of $runs: bare SDL $b ms, before $x ms ($(awk -v a="$x" -v b="$b" 'BEGIN{printf "%.2f", a/b}')x), after $y ms ($(awk -v a="$y" -v b="$b" 'BEGIN{printf "%.2f", a/b}')x)"
for deb in "$after"/varrow_*.deb; do
  [ -e "$deb" ] && echo "package: $(basename "$deb") $(stat -c %s "$deb") bytes"
done
