#!/usr/bin/env bash
# CPU share of an idle varrow window: start it, let it settle, then count the process's CPU
# ticks over SECONDS_IDLE seconds (default 10). Without a display it runs under Xvfb.
#   bench/idle_cpu.sh [BUILD_DIR] [varrow options...]     (default build/release)
set -euo pipefail
build=${1:-build/release}
shift || true
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build" "$@"
fi
idle=${SECONDS_IDLE:-10}
prefs=$(mktemp -d)/prefs.sqlite
"$build/app/varrow" --prefs "$prefs" "$@" 2>/dev/null &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
sleep 2
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
t0=$(ticks)
sleep "$idle"
t1=$(ticks)
hz=$(getconf CLK_TCK)
awk -v d=$((t1 - t0)) -v hz="$hz" -v s="$idle" \
  'BEGIN {printf "idle window: %d ticks in %d s = %.1f%% of one core\n", d, s, 100 * d / (hz * s)}'
