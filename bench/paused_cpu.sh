#!/usr/bin/env bash
# CPU share of a paused game: a classic game in a window, started from its popup, then the back
# key (Escape) opens the return popup; the process's CPU ticks are counted over SECONDS_IDLE
# seconds (default 10) while it stays open. Needs xdotool; without a display it runs under Xvfb.
#   bench/paused_cpu.sh [BUILD_DIR]      (default build/release)
set -euo pipefail
build=${1:-build/release}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
command -v xdotool >/dev/null || { echo "paused_cpu.sh: needs xdotool (apt-get install xdotool)" >&2; exit 1; }
idle=${SECONDS_IDLE:-10}
prefs=$(mktemp -d)/prefs.sqlite
"$build/app/varrow" --prefs "$prefs" --mode classic 2>/dev/null &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
win=""
for _ in $(seq 50); do
  win=$(xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -1) && [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "paused_cpu.sh: no window" >&2; exit 1; }
sleep 2
# The start popup's Play button sits at (270, 640) of the 540 x 960 window.
xdotool mousemove --window "$win" 270 640 click 1
sleep 2
xdotool windowfocus --sync "$win" key --window "$win" Escape
sleep 2
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
t0=$(ticks)
sleep "$idle"
t1=$(ticks)
hz=$(getconf CLK_TCK)
awk -v d=$((t1 - t0)) -v hz="$hz" -v s="$idle" \
  'BEGIN {printf "paused game (return popup open): %d ticks in %d s = %.1f%% of one core\n", d, s, 100 * d / (hz * s)}'
