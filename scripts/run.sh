#!/usr/bin/env bash
# Installs what is missing, builds the program into build-run/ and starts the piece there.
#   scripts/run.sh
# The program reloads ../shader.glsl (this repository's shader.glsl) whenever it is saved; a
# first run seeds that working copy from shader/shader.glsl. Escape ends the piece. Without a
# sound device the clock stands still; SDL_AUDIODRIVER=dummy scripts/run.sh runs it silent with
# a moving clock. build-run/ is its own folder, so the build that scripts/test.sh configured in
# build/ is left as it is.
set -euo pipefail
if [[ "${1:-}" == --help || "${1:-}" == -h ]]; then
  sed -n '2,/^set -euo/{/^#/s/^# \{0,1\}//p}' "$0"
  exit 0
fi
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
scripts/build.sh --dir build-run --target intro -DINTRO_BUILD_TESTS=OFF -DINTRO_BUILD_BENCH=OFF
if [ ! -e shader.glsl ]; then
  cp shader/shader.glsl shader.glsl
  echo "Live-editing copy of the shader: $(pwd)/shader.glsl (save it to see the change)"
fi
cd build-run
exec ./intro "$@"
