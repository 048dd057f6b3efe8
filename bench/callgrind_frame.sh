#!/usr/bin/env bash
# Instructions per gameplay frame, which do not vary from run to run: callgrind counts a headless
# classic game (seed 7, the built-in player, drawn on the software renderer) over FIRST and LAST
# frames (default 100 and 400); the difference over the frames between is one frame's cost, the
# start-up and the first frames cancelling out. Also the share of SDL's drawing (the renderer's
# Present), the draw list and the logic (the engine's frame less the renderer).
#   bench/callgrind_frame.sh [BUILD_DIR] [WxH]      (default build/release 540x960)
set -euo pipefail
build=${1:-build/release}
window=${2:-540x960}
first=${FIRST:-100}
last=${LAST:-400}
dir=$(mktemp -d)
run() {
  valgrind --tool=callgrind --callgrind-out-file="$dir/cg-$1.out" "$build/app/varrow" --headless --autoplay --seed 7 \
    --mode classic --frames "$1" --window "$window" --prefs "$dir/p-$1.sqlite" >/dev/null 2>&1
  callgrind_annotate --inclusive=yes --threshold=100 "$dir/cg-$1.out" 2>/dev/null | tr -d ',' > "$dir/inc-$1.txt"
}
run "$first" & run "$last" & wait
cost() { awk -v f="$2" 'index($0, f) {print $1; exit}' "$dir/inc-$1.txt"; }
per() { awk -v a="$(cost "$first" "$1")" -v b="$(cost "$last" "$1")" -v n=$((last - first)) 'BEGIN {printf "%.2f", (b - a) / n / 1e6}'; }
total=$(per "PROGRAM TOTALS")
echo "$window, frames $first..$last: $total M instructions per frame"
echo "  SDL drawing (SdlRenderer::Present): $(per "engine::SdlRenderer::Present()") M"
echo "  draw list (BuildDrawList):          $(per "engine::BuildDrawList(") M"
awk -v t="$(per "engine::Engine::Tick(float)")" -v r="$(per "engine::SdlRenderer::Render(")" \
  'BEGIN {printf "  logic (Engine::Tick less Render):   %.2f M\n", t - r}'
rm -rf "$dir"
