#!/usr/bin/env bash
# Builds the web page into build/web/site/: the libraries if they are not built yet
# (tools/web/build-deps.sh, run by the configure step; `tools/setup.sh --web` builds them once),
# then the game. The asan build runs this where the web toolchain is set up (tests/web/web.cmake).
set -euo pipefail
cd "$(dirname "$0")/../.."
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
cmake --preset web >/dev/null
cmake --build --preset web -j "${VARROW_WEB_JOBS:-6}"
echo "build-site: $(pwd)/build/web/site"
