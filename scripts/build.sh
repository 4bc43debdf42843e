#!/usr/bin/env bash
# Configures (Ninja, RelWithDebInfo unless a -DCMAKE_BUILD_TYPE says otherwise) and builds.
#   scripts/build.sh [--dir DIR] [--target NAME]... [CMake options, e.g. -DINTRO_WERROR=ON]
#   --dir DIR      build folder, relative to the repository (default build)
#   --target NAME  build only this target (repeatable; default everything)
# A folder keeps the options it was configured with until they are given again.
set -euo pipefail
dir=build
targets=()
configure=()
while (($#)); do
  case $1 in
    -h | --help)
      sed -n '2,/^set -euo/{/^#/s/^# \{0,1\}//p}' "$0"
      exit 0
      ;;
    --dir | --target)
      if (($# < 2)); then
        echo "build.sh: $1 needs a value (see scripts/build.sh --help)" >&2
        exit 2
      fi
      if [ "$1" = --dir ]; then dir=$2; else targets+=(--target "$2"); fi
      shift 2
      ;;
    *)
      configure+=("$1")
      shift
      ;;
  esac
done
cd "$(dirname "$0")/.."
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${configure[@]}" >/dev/null
cmake --build "$dir" "${targets[@]}"
