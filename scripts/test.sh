#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite (the release packages
# too: scripts/release.sh into build/tests/release/dist/, then checks of each); fuzzes each fuzz
# target for 60 s (scripts/fuzz.sh); then builds again with AddressSanitizer +
# UndefinedBehaviorSanitizer and with ThreadSanitizer and runs, under each, the unit tests (label
# "unit") and the program end to end (label "sanitized").
#   scripts/test.sh [--no-sanitizers] [--no-fuzz]
#   --no-sanitizers  skip the two sanitizer builds
#   --no-fuzz        skip the fuzzing
set -euo pipefail
sanitizers=1
fuzz=1
for arg in "$@"; do
  case $arg in
    -h | --help)
      sed -n '2,/^set -euo/{/^#/s/^# \{0,1\}//p}' "$0"
      exit 0
      ;;
    --no-sanitizers) sanitizers=0 ;;
    --no-fuzz) fuzz=0 ;;
    *)
      echo "test.sh: unknown argument '$arg' (see scripts/test.sh --help)" >&2
      exit 2
      ;;
  esac
done
cd "$(dirname "$0")/.."

scripts/setup-debian.sh
scripts/setup-windows-cross.sh
scripts/build.sh -DINTRO_WERROR=ON -DINTRO_BUILD_TESTS=ON -DINTRO_BUILD_BENCH=ON \
  -DINTRO_REQUIRE_ALL_TESTS=ON
ctest --test-dir build --output-on-failure -j 2

if ((fuzz)); then
  scripts/fuzz.sh 60
fi

if ((sanitizers)); then
  for variant in "asan address,undefined" "tsan thread"; do
    set -- $variant
    dir="build-$1"
    echo "== unit tests and the program end to end under -fsanitize=$2 ($dir)"
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DINTRO_WERROR=ON \
      -DINTRO_SANITIZE="$2" -DINTRO_BUILD_BENCH=OFF >/dev/null
    cmake --build "$dir"
    # setarch -R: ThreadSanitizer cannot map its shadow memory under the high address-space
    # randomisation of recent kernels.
    setarch "$(uname -m)" -R ctest --test-dir "$dir" --output-on-failure -j 2 \
      -L '^(unit|sanitized)$'
  done
fi
