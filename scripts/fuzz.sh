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
[[ $seconds =~ ^[0-9]+$ ]] || { echo "fuzz.sh: SECONDS must be a whole number, not '$seconds'" >&2; exit 2; }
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
  corpus=fuzz/corpus/${name%_fuzz}
  mkdir -p "$dir/corpus/${name%_fuzz}" "$dir/crashes/${name%_fuzz}"
  echo "== fuzzing $name for ${seconds}s"
  # Standard output closed: the readers report every file they load there.
  "$dir/fuzz/$name" -max_total_time="$seconds" -close_fd_mask=1 -print_final_stats=1 \
    -artifact_prefix="$dir/crashes/${name%_fuzz}/" "$dir/corpus/${name%_fuzz}" "$corpus" 2>"$dir/$name.log" ||
    { tail -40 "$dir/$name.log"; echo "fuzz.sh: $name failed; the input is in $dir/crashes/${name%_fuzz}/" >&2; exit 1; }
  grep -E '^(stat::number_of_executed_units|stat::new_units_added|#[0-9]+ +DONE)' "$dir/$name.log" || true
done
