#!/usr/bin/env bash
# Installs what is missing (ffmpeg included), builds intro-render into build-run/ and makes a
# video of the piece:
#   scripts/video.sh [OUT.mp4] [intro-render video options, e.g. --fps 30 --to 20]
# Every option of intro-render video is passed on as given, as --name VALUE or --name=VALUE:
# -o/--output FILE, --fps N, --from SECONDS, --to SECONDS, --crf N, --shader FILE. The video is
# OUT.mp4, or -o's file, or intro.mp4; it and every path among the options are read from the
# folder the script is started in. The whole piece at 60 fps takes about 11-12 minutes on two
# cores with software GL. The options in full: build-run/tools/intro-render/intro-render video --help
set -euo pipefail
usage() {
  sed -n '2,/^set -euo/{/^#/s/^# \{0,1\}//p}' "$0"
}

args=("$@")
output=   # where the name that stands alone is among the arguments
named=0   # -o or --output is among them
value=0   # the argument before was an option that takes a value
for i in "${!args[@]}"; do
  if ((value)); then
    value=0
    continue
  fi
  case ${args[i]} in
    -h | --help)
      usage
      exit 0
      ;;
    # The options of intro-render video that take a value (its --help lists them): what follows
    # one is its value, not a file name or a request for help.
    -o | --output) named=1 value=1 ;;
    --output=*) named=1 ;;
    --fps | --from | --to | --crf | --shader) value=1 ;;
    -*) ;;
    *)
      if [ -n "$output" ]; then
        echo "video.sh: unexpected argument '${args[i]}': name the video once" \
          "(see scripts/video.sh --help)" >&2
        exit 2
      fi
      output=$i
      ;;
  esac
done
if [ -n "$output" ]; then
  if ((named)); then
    echo "video.sh: the video is named twice, as '${args[output]}' and with -o: name it once" \
      "(see scripts/video.sh --help)" >&2
    exit 2
  fi
  # The name that stands alone becomes -o's, where it stands.
  name=${args[output]}
  args=("${args[@]:0:output}" -o "$name" "${args[@]:output+1}")
elif ((!named)); then
  args=(-o intro.mp4 "${args[@]}")
fi

root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-debian.sh"
"$root/scripts/build.sh" --dir build-run --target intro-render -DINTRO_BUILD_TESTS=OFF \
  -DINTRO_BUILD_BENCH=OFF
exec "$root/build-run/tools/intro-render/intro-render" video "${args[@]}"
