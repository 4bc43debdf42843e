#!/usr/bin/env bash
# Without a sound device the program says so, with the way to a moving clock, and its clock
# stands still; with SDL_AUDIODRIVER=dummy, as that line advises, the clock moves.
# Usage: intro_no_sound.sh INTRO
set -euo pipefail
intro=$1
# shellcheck source=e2e_common.sh
source "$(dirname "$0")/e2e_common.sh"

title_time() { xdotool getwindowname "$wid" | sed -n 's/^TIME: \([0-9.]*\) .*/\1/p'; }
clock_moved() { [ "$(title_time)" != 0.00 ]; }

# A driver SDL does not have stands for a machine without any sound device.
SDL_AUDIODRIVER=none-such "$intro" >"$work/out.txt" 2>"$work/err.txt" &
pid=$!
wait_for_window 60
advice='To run silent with a moving clock, start it with SDL_AUDIODRIVER=dummy.'
line=$(grep '^No sound: ' "$work/err.txt" | head -1)
[[ $line == *"; the clock stands still. $advice" ]] || fail "no 'No sound' line with the advice"
frames_advance
frames_advance
[ "$(title_time)" = 0.00 ] || fail "the clock moved without a device: $(title_time)"
escape_ends_it
echo "ok: no device: the line with the advice, the clock at 0.00"

SDL_AUDIODRIVER=dummy "$intro" >"$work/out.txt" 2>"$work/err.txt" &
pid=$!
wait_for_window 60
wait_for 30 "the clock to move" clock_moved
! grep -q '^No sound' "$work/err.txt" || fail "the dummy driver was reported as no sound"
escape_ends_it
echo "ok: SDL_AUDIODRIVER=dummy: silent, the clock moved"
