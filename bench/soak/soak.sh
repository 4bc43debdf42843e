#!/usr/bin/env bash
# Soak: the real program for MINUTES under Xvfb, with a one-second seek every second and a hot
# reload of ../shader.glsl every 10 s; prints its resident memory (VmRSS) and open file
# descriptors at the start, every minute and at the end. The descriptors stay flat; memory grows
# only by what the GL driver keeps of each reloaded program, which the program never deletes
# (with llvmpipe about 240 kB a reload; without reloads it stays flat).
# Usage: soak.sh MINUTES INTRO
# Sound goes to SDL's dummy driver, which keeps the clock moving without a device. The program
# runs at the lowest priority with a single llvmpipe thread, so a long soak leaves the machine
# to others.
set -euo pipefail
if [[ "${1:-}" == --help || "${1:-}" == -h || $# -ne 2 ]]; then
  sed -n '2,/^set -euo/{/^#/s/^# \{0,1\}//p}' "$0"
  [[ "${1:-}" == --help || "${1:-}" == -h ]] && exit 0
  exit 2
fi
minutes=$1 intro=$2
if ! [[ $minutes =~ ^[0-9]+$ ]] || ((minutes == 0)); then
  echo "soak: MINUTES must be a whole number above 0, not '$minutes'" >&2
  exit 2
fi
if [ ! -x "$intro" ]; then
  echo "soak: no program at '$intro' (build the target intro first)" >&2
  exit 2
fi
intro=$(realpath -- "$intro")

# shellcheck source=../../tests/e2e/under_xvfb.sh
source "$(dirname "$0")/../../tests/e2e/under_xvfb.sh"

# Two cheap shaders, alternated at each reload: the point is the reload, not the picture. Each is
# written aside with a modification time a second ahead and renamed into place, so one save is
# one reload.
write_shader() {
  {
    printf '#version 430 compatibility\nlayout(location = 1) uniform ivec2 uU;\n'
    printf 'void main() { gl_FragColor = vec4(%s, float(uU.x %% 44100) / 44100.0, 0.5, 1.0); }\n' \
      "$1"
  } >"$work/next.glsl"
  touch -d "@$(($(date +%s) + 1))" "$work/next.glsl"
  mv "$work/next.glsl" "$work/shader.glsl"
}
write_shader 0.0 # present from the start, so no frame reports a missing file

sample() {
  local rss fds
  rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")
  fds=$(find "/proc/$pid/fd" -mindepth 1 -maxdepth 1 | wc -l)
  printf '%-8s %5ds  VmRSS %7d kB  open fds %4d\n' "$1" "$2" "$rss" "$fds"
  last_rss=$rss last_fds=$fds
}

export SDL_AUDIODRIVER=dummy LP_NUM_THREADS=1
nice -n 19 "$intro" >"$work/out.txt" 2>"$work/err.txt" &
pid=$!
wid=
for ((i = 0; i < 600; i++)); do
  wid=$(xdotool search --name '^TIME: ' 2>/dev/null | head -1) && [ -n "$wid" ] && break
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "soak: the program ended at start-up" >&2
    cat "$work/err.txt" >&2
    exit 1
  fi
  sleep 0.1
done
[ -n "$wid" ] || { echo "soak: no window after 60 s" >&2; exit 1; }
xdotool windowfocus --sync "$wid"

total=$((minutes * 60))
reloads=0 seeks=0
for ((t = 0; t <= total; t++)); do
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "soak: the program ended after ${t}s" >&2
    tail "$work/err.txt" >&2
    exit 1
  fi
  if ((t % 10 == 2)); then
    write_shader "$(((reloads + 1) % 2)).0"
    reloads=$((reloads + 1))
  fi
  if ((t == 5)); then
    sample start "$t"
    first_rss=$last_rss first_fds=$last_fds
  elif ((t > 5 && t % 60 == 0 && t < total)); then
    sample running "$t"
  fi
  if ((t < total)); then
    # Right arrow most of the time, left every third second, so playback wanders over the song.
    if ((t % 3 == 2)); then xdotool key Left; else xdotool key Right; fi
    seeks=$((seeks + 1))
    sleep 1
  fi
done
sample end "$total"
frames=$(xdotool getwindowname "$wid" | sed -n 's/.*FRAME: \([0-9]*\).*/\1/p')

xdotool key Escape
status=0
wait "$pid" || status=$?
pid=
loaded=$(grep -c '^Loaded shader from' "$work/out.txt" || true)
errors=$(grep -c '^ERROR' "$work/err.txt" || true)
echo "seeks $seeks, reloads $reloads (loaded $loaded, errors $errors), frames $frames," \
  "exit code $status"
echo "change: VmRSS $((last_rss - first_rss)) kB, open fds $((last_fds - first_fds))"
((status == 0)) || { echo "soak: exit code $status after Escape" >&2; exit 1; }
