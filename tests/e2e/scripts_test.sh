#!/usr/bin/env bash
# Every script under scripts/ answers --help and -h at once with its own usage and does nothing
# else: apt, sudo, dpkg, cmake, ctest, the compilers and xvfb-run are stubs here that leave a
# mark and fail, so any side effect shows. Then video.sh, in a copy of the repository whose
# set-up, build and intro-render are stubs, hands intro-render the caller's folder, so that
# relative paths among its options are read from there.
# Usage: scripts_test.sh SCRIPTS_FOLDER
set -uo pipefail
scripts=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/stubs" "$work/cwd"
for tool in apt apt-get sudo dpkg dpkg-query cmake ctest ninja make clang clang++ g++ xvfb-run \
  setarch; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/called"\nexit 1\n' "$tool" "$work" >"$work/stubs/$tool"
  chmod +x "$work/stubs/$tool"
done

failures=0
for script in "$scripts"/*.sh; do
  name=$(basename "$script")
  for flag in --help -h; do
    # From another folder, so that nothing lands in the repository either.
    out=$(cd "$work/cwd" && PATH="$work/stubs:$PATH" timeout 10 bash "$script" "$flag" 2>&1)
    status=$?
    problem=
    if [ -s "$work/called" ]; then
      problem="ran $(paste -sd ';' "$work/called" | cut -c 1-200)"
    elif ((status != 0)); then
      problem="exit code $status"
    elif [[ $out != *"$name"* ]]; then
      problem="no usage line naming $name"
    elif [ -n "$(ls -A "$work/cwd")" ]; then
      problem="left files behind: $(ls -A "$work/cwd")"
    fi
    if [ -n "$problem" ]; then
      echo "FAIL: $name $flag: $problem"
      printf '%s\n' "$out" | head -5
      failures=$((failures + 1))
    else
      echo "ok: $name $flag"
    fi
    rm -f "$work/called"
  done
done

root=$work/repository
mkdir -p "$root/scripts" "$root/build-run/tools/intro-render" "$work/caller"
cp "$scripts/video.sh" "$root/scripts/"
printf '#!/bin/sh\nexit 0\n' >"$root/scripts/setup-debian.sh"
printf '#!/bin/sh\nexit 0\n' >"$root/scripts/build.sh"
printf '#!/bin/sh\npwd\nprintf "%%s\\n" "$@"\n' >"$root/build-run/tools/intro-render/intro-render"
chmod +x "$root"/scripts/*.sh "$root/build-run/tools/intro-render/intro-render"
seen=$(cd "$work/caller" && bash "$root/scripts/video.sh" out.mp4 --shader my.glsl | paste -sd ' ')
if [ "$seen" = "$(cd "$work/caller" && pwd) video -o out.mp4 --shader my.glsl" ]; then
  echo "ok: video.sh runs intro-render from the caller's folder"
else
  echo "FAIL: video.sh ran intro-render as: $seen"
  failures=$((failures + 1))
fi
((failures == 0))
