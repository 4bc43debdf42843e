#!/usr/bin/env bash
# Builds the piece for the browser and serves it: installs what is missing (Debian's emscripten,
# the browsers the tests drive, Node.js, the Node packages of the browser tests with npm ci),
# builds build-web/site/ with Emscripten, and serves it at http://127.0.0.1:PORT/site/ with this
# repository's shader.glsl reachable from the page as ../shader.glsl (saved, it reloads).
#
#   scripts/web.sh [--port N]       build, then serve until Ctrl+C (port 8000 by default)
#   scripts/web.sh --build-only     build only (the browser tests use this)
#   scripts/web.sh --packages-only  the Node packages only (npm ci), for the tests and checks
set -euo pipefail
cd "$(dirname "$0")/.."

port=8000
build_only=0
packages_only=0
while (($#)); do
  case "$1" in
    --build-only) build_only=1 ;;
    --packages-only) packages_only=1 ;;
    --port | --port=*)
      if [ "$1" = --port ]; then
        if (($# < 2)); then
          echo "web.sh: --port needs a port number (see scripts/web.sh --help)" >&2
          exit 2
        fi
        port=$2
        shift
      else
        port=${1#--port=}
      fi
      if ! [[ $port =~ ^[0-9]{1,5}$ ]] || ((10#$port < 1 || 10#$port > 65535)); then
        echo "web.sh: --port takes a port number from 1 to 65535, not '$port'" \
          "(see scripts/web.sh --help)" >&2
        exit 2
      fi
      ;;
    -h|--help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown argument '$1' (see scripts/web.sh --help)" >&2; exit 2 ;;
  esac
  shift
done

node_packages() {
  if [ ! -d node_modules ] || [ package-lock.json -nt node_modules ]; then
    npm ci --no-audit --no-fund
    touch node_modules
  fi
}
if ((packages_only)); then
  node_packages
  exit 0
fi

scripts/setup-debian.sh
node_packages

# Emscripten's JavaScript optimizer loads Debian's Node modules, which a Node.js that is not
# Debian's own does not find by itself.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
cmake --build build-web
echo "Site: $(pwd)/build-web/site/ (publish this folder; no special headers needed)"
((build_only)) && exit 0

if [ ! -e shader.glsl ]; then
  cp shader/shader.glsl shader.glsl
  echo "Live-editing copy of the shader: $(pwd)/shader.glsl (save it to see the change)"
fi
exec node scripts/serve_web.mjs --port "$port" --site build-web/site --shader shader.glsl
