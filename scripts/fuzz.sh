#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/) with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/, replays each committed corpus, then fuzzes each
# target for SECONDS (default 60).
#   scripts/fuzz.sh [SECONDS]
# New inputs that reach new code are kept in build-fuzz/corpus/<target>/, not in the repository.
# A crash stops the script with the input in build-fuzz/crashes/<target>/: fix the fault and add
# the input to fuzz/corpus/<target>/, where it stays as a regression case.
set -euo pipefail
if [[ "${1:-}" == --help || "${1:-}" == -h ]]; then
  sed -n '2,/^set -euo/{/^#/s/^# \{0,1\}//p}' "$0"
  exit 0
fi
seconds=${1:-60}
if ! [[ $seconds =~ ^[0-9]+$ ]]; then
  echo "fuzz.sh: SECONDS must be a whole number, not '$seconds'" >&2
  exit 2
fi
cd "$(dirname "$0")/.."
dir=build-fuzz

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DINTRO_SANITIZE=address,undefined -DINTRO_BUILD_FUZZ=ON \
  -DINTRO_BUILD_TESTS=OFF -DINTRO_BUILD_BENCH=OFF >/dev/null
targets=()
for source in fuzz/*_fuzz.cpp; do
  name=$(basename "$source" .cpp)
  # A target that this machine cannot build (no EGL for the tools' library) is not defined.
  if cmake --build "$dir" --target help | grep -q "^$name:"; then
    targets+=("$name")
  else
    echo "== $name: not built on this machine (see fuzz/CMakeLists.txt)"
  fi
done
cmake --build "$dir" --target "${targets[@]}"

echo "== replaying the committed corpora"
ctest --test-dir "$dir" --output-on-failure -L fuzz

for name in "${targets[@]}"; do
  short=${name%_fuzz}
  mkdir -p "$dir/corpus/$short" "$dir/crashes/$short"
  echo "== fuzzing $name for ${seconds}s"
  # Standard output closed (-close_fd_mask=1): the code under test may print for every input.
  if ! "$dir/fuzz/$name" -max_total_time="$seconds" -close_fd_mask=1 \
    -artifact_prefix="$dir/crashes/$short/" "$dir/corpus/$short" "fuzz/corpus/$short" \
    2>"$dir/$name.log"; then
    tail -40 "$dir/$name.log"
    echo "fuzz.sh: $name failed; the input is in $dir/crashes/$short/" >&2
    exit 1
  fi
  grep -E '^#[0-9]+[[:space:]]+DONE' "$dir/$name.log" || true
done
