#!/usr/bin/env bash
# Instructions per gameplay frame, which do not vary from run to run: callgrind counts a headless
# classic game (seed 7, the built-in player, drawn on the software renderer) over FIRST and LAST
# frames (default 100 and 400); the difference over the frames between is the cost of those
# frames, the start-up and the first frames cancelling out. A frame equal to the last one is not
# drawn, so the figures keep drawn and skipped frames apart: SDL's drawing (the renderer's
# Present and Draw) per drawn frame, the draw list and the logic (the engine's frame less the
# renderer) per frame of either kind, and the whole per frame of either kind.
#   bench/callgrind_frame.sh [BUILD_DIR] [WxH]      (default build/release 540x960)
set -euo pipefail
build=${1:-build/release}
window=${2:-540x960}
first=${FIRST:-100}
last=${LAST:-400}
dir=$(mktemp -d)
run() {
  valgrind --tool=callgrind --callgrind-out-file="$dir/cg-$1.out" "$build/app/varrow" --headless --autoplay --seed 7 \
    --mode classic --frames "$1" --window "$window" --verbose --prefs "$dir/p-$1.sqlite" >/dev/null 2>"$dir/log-$1.txt"
  callgrind_annotate --inclusive=yes --threshold=100 "$dir/cg-$1.out" 2>/dev/null | tr -d ',' > "$dir/inc-$1.txt"
}
run "$first" & run "$last" & wait
drawn() { sed -n 's/.*varrow: [0-9]* frames (\([0-9]*\) drawn.*/\1/p' "$dir/log-$1.txt" | tail -1; }
cost() { awk -v f="$2" 'index($0, f) {print $1; exit}' "$dir/inc-$1.txt"; }
frames=$((last - first))
drawnFrames=$(( $(drawn "$last") - $(drawn "$first") ))
per() { awk -v a="$(cost "$first" "$1")" -v b="$(cost "$last" "$1")" -v n="$2" 'BEGIN {printf "%.2f", (b - a) / n / 1e6}'; }
echo "$window, frames $first..$last: $drawnFrames drawn, $((frames - drawnFrames)) unchanged and skipped"
echo "  all instructions, per frame of either kind: $(per "PROGRAM TOTALS" "$frames") M"
echo "  SDL drawing (SdlRenderer::Present + Draw), per drawn frame: $(awk -v p="$(per "engine::SdlRenderer::Present()" "$drawnFrames")" -v d="$(per "engine::SdlRenderer::Draw(" "$drawnFrames")" 'BEGIN {printf "%.2f", p + d}') M"
echo "  draw list (BuildDrawList), per frame:       $(per "engine::BuildDrawList(" "$frames") M"
awk -v t="$(per "engine::Engine::Tick(float)" "$frames")" -v r="$(per "engine::SdlRenderer::Render(" "$frames")" \
  'BEGIN {printf "  logic (Engine::Tick less Render), per frame: %.2f M\n", t - r}'
rm -rf "$dir"
