#!/usr/bin/env bash
# Installs the Debian packages Varrow builds and runs with, when any is missing.
#   tools/setup.sh          the desktop game and its tests
#   tools/setup.sh --web    also the web page's toolchain and browser test: emscripten, Chromium,
#                           the tools that fetch and build the libraries from Debian's source
#                           packages (with a deb-src entry for this system's suites when there is
#                           none), and puppeteer-core (npm) under build/web-node/; then builds
#                           those libraries into build/web-deps/ (tools/web/build-deps.sh: about
#                           10 minutes the first time, a second once built)
set -euo pipefail
cd "$(dirname "$0")/.."
web=0
for arg in "$@"; do
  case "$arg" in
    --web) web=1 ;;
    *) echo "setup: unknown option '$arg' (known: --web)" >&2; exit 2 ;;
  esac
done

packages=(cmake g++ ninja-build pkg-config libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
  libsdl2-ttf-dev libbox2d-dev libpugixml-dev libsqlite3-dev libgtest-dev libgmock-dev
  libbenchmark-dev libpng-dev fonts-dejavu-core xvfb xauth vorbis-tools)
if [ "$web" = 1 ]; then
  # Mesa's EGL and llvmpipe: the software GL the browser test draws with (tests/web/browser.mjs).
  packages+=(emscripten chromium dpkg-dev tcl libegl-mesa0 libgl1-mesa-dri)
  # npm comes with some node installs; Debian's own is a package of its own.
  command -v npm >/dev/null || packages+=(npm)
fi
PUPPETEER_CORE=puppeteer-core@24.43.1

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# apt-get source needs a deb-src entry; one is made from this system's own deb entries.
need_src=0
if [ "$web" = 1 ] && [ -z "$(apt-cache showsrc libsdl2 2>/dev/null | head -1)" ]; then need_src=1; fi

if [ ${#missing[@]} -gt 0 ] || [ "$need_src" = 1 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    [ ${#missing[@]} -gt 0 ] && echo "setup: missing packages: ${missing[*]}" >&2
    [ "$need_src" = 1 ] && echo "setup: apt has no deb-src entry (apt-get source needs one)" >&2
    echo "setup: run this as root (or with sudo), then try again:" >&2
    echo "  sudo bash tools/setup.sh $*" >&2
    exit 1
  fi
  if [ "$need_src" = 1 ]; then
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >/etc/apt/sources.list.d/varrow-src.sources
    else
      grep -hE '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >/etc/apt/sources.list.d/varrow-src.list
    fi
    echo "setup: added a deb-src entry for this system's suites"
  fi
  echo "setup: installing ${missing[*]}"
  apt-get update -qq
  [ ${#missing[@]} -gt 0 ] && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ "$web" = 1 ]; then
  want=${PUPPETEER_CORE#puppeteer-core@}
  have=$(node -p "require('./build/web-node/node_modules/puppeteer-core/package.json').version" 2>/dev/null || true)
  if [ "$have" != "$want" ]; then
    echo "setup: installing $PUPPETEER_CORE into build/web-node/"
    mkdir -p build/web-node
    npm install --prefix build/web-node --no-package-lock --no-save --no-audit --no-fund --loglevel=error "$PUPPETEER_CORE"
  fi
  # The libraries once, here rather than in the build or the tests: their first build is long.
  bash tools/web/build-deps.sh
fi
