#!/usr/bin/env bash
# Every script under scripts/ answers --help and -h at once with its own usage and does nothing
# else: apt, sudo, dpkg, cmake, ctest, the compilers and xvfb-run are stubs here that leave a
# mark and fail, so any side effect shows. Then video.sh, in a copy of the repository whose
# set-up, build and intro-render are stubs, hands intro-render every option of its line and the
# caller's folder, so that relative paths among its options are read from there; web.sh refuses a
# --port without a number in its own words. Given the built intro-render too, the options that
# video.sh knows to take a value are those that intro-render video --help lists with one.
# Usage: scripts_test.sh SCRIPTS_FOLDER [INTRO_RENDER]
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
# video.sh LINE -> what intro-render is given after its folder, or "exit N" and a message.
video_cases=(
  'out.mp4 --shader my.glsl|video -o out.mp4 --shader my.glsl'
  '--fps 30 out.mp4|video --fps 30 -o out.mp4'
  '-o out.mp4 --fps 30|video -o out.mp4 --fps 30'
  '--output=out.mp4 --fps=29.97 --crf=20|video --output=out.mp4 --fps=29.97 --crf=20'
  '--to 20|video -o intro.mp4 --to 20'
  '--shader x.glsl x.mp4|video --shader x.glsl -o x.mp4'
  'out.mp4 --fps 30 --help|usage'
  '--to 20 -h|usage'
  'a.mp4 b.mp4|exit 2 video.sh: unexpected argument '"'b.mp4'"
  'a.mp4 -o b.mp4|exit 2 video.sh: the video is named twice'
)
caller=$(cd "$work/caller" && pwd)
# Whether video.sh's exit status and output are what the case expects.
video_as_expected() {
  case $expected in
    usage) [[ $status == 0 && $seen == *"scripts/video.sh [OUT.mp4]"* && $seen != *"$caller"* ]] ;;
    exit*) [[ $status == "$(cut -d' ' -f2 <<<"$expected")" && $seen == *"${expected#exit ? }"* ]] ;;
    *) [ "$status $(paste -sd ' ' <<<"$seen")" = "0 $caller $expected" ] ;;
  esac
}
for case in "${video_cases[@]}"; do
  line=${case%%|*}
  expected=${case#*|}
  # shellcheck disable=SC2086 # the line is split into its arguments on purpose
  seen=$(cd "$work/caller" && bash "$root/scripts/video.sh" $line 2>&1)
  status=$?
  if video_as_expected; then
    echo "ok: video.sh $line"
  else
    echo "FAIL: video.sh $line: expected $expected, got (exit $status) $seen"
    failures=$((failures + 1))
  fi
done

# web.sh's own message for a --port without a number, before it does anything.
for line in --port "--port 99999" "--port abc"; do
  # shellcheck disable=SC2086
  said=$(cd "$work/cwd" && PATH="$work/stubs:$PATH" timeout 10 bash "$scripts/web.sh" $line 2>&1)
  status=$?
  if ((status == 2)) && [[ $said == "web.sh: --port "*"(see scripts/web.sh --help)" ]] &&
    [ ! -s "$work/called" ]; then
    echo "ok: web.sh $line"
  else
    echo "FAIL: web.sh $line: (exit $status) $said"
    failures=$((failures + 1))
  fi
  rm -f "$work/called"
done

# The options video.sh passes a value with, against intro-render video's own list.
if [ -n "${2:-}" ] && [ -x "$2" ]; then
  tool=$("$2" video --help | grep -oE '^  (-o, )?--[a-z]+ [A-Z]' | grep -oE -- '--[a-z]+' | sort)
  script=$(grep -oE -- '^ +(-o \| )?--[a-z| -]+\) .*value=1' "$scripts/video.sh" |
    grep -oE -- '--[a-z]+' | sort)
  if [ -n "$tool" ] && [ "$tool" = "$script" ]; then
    echo "ok: video.sh knows the options that take a value: $(paste -sd ' ' <<<"$tool")"
  else
    echo "FAIL: options with a value: intro-render video says $(paste -sd ' ' <<<"$tool")," \
      "video.sh $(paste -sd ' ' <<<"$script")"
    failures=$((failures + 1))
  fi
else
  echo "skipped: no intro-render given, video.sh's options are not compared with its help"
fi
((failures == 0))
