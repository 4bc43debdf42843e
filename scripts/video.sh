#!/usr/bin/env bash
# Installs what is missing (ffmpeg included), builds intro-render into build-run/ and makes a
# video of the piece:
#   scripts/video.sh [OUT.mp4] [more intro-render video options, e.g. --fps 30 --to 20]
# OUT.mp4 defaults to intro.mp4; it and every path among the options (--shader FILE) are read
# from the folder the script is started in. The whole piece at 60 fps takes about 11-12 minutes on
# two cores with software GL. The options: build-run/tools/intro-render/intro-render video --help
set -euo pipefail
if [[ "${1:-}" == --help || "${1:-}" == -h ]]; then
  sed -n '2,/^set -euo/{/^#/s/^# \{0,1\}//p}' "$0"
  exit 0
fi
output=intro.mp4
if (($#)) && [[ $1 != -* ]]; then
  output=$1
  shift
fi
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-debian.sh"
"$root/scripts/build.sh" --dir build-run --target intro-render -DINTRO_BUILD_TESTS=OFF \
  -DINTRO_BUILD_BENCH=OFF
exec "$root/build-run/tools/intro-render/intro-render" video -o "$output" "$@"
