#!/usr/bin/env bash
# Builds the web page into build/web/site/: the libraries once (tools/web/build-deps.sh, run by
# the configure step), then the game. Needs what `tools/setup.sh --web` installs.
set -euo pipefail
cd "$(dirname "$0")/../.."
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
cmake --preset web >/dev/null
cmake --build --preset web -j "${VARROW_WEB_JOBS:-6}"
echo "build-site: $(pwd)/build/web/site"
