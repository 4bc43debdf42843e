#!/usr/bin/env bash
# The packaged intro, started as the README says for live editing: the shader's working copy
# from /usr/share/intro copied into a folder, the program started in a folder below it. It runs
# (under Xvfb, silent), reloads the copy when it is saved, and Escape ends it with exit code 0.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd) # the helpers change to the working folder
# shellcheck source=../e2e/e2e_common.sh
source "$here/../e2e/e2e_common.sh"
source "$here/release_common.sh"

dpkg-deb -x "$(package 'intro_*_amd64.deb')" "$work/root"
cp "$work/root/usr/share/intro/shader.glsl" "$work/shader.glsl" # $work/run is the working folder

SDL_AUDIODRIVER=dummy "$work/root/usr/bin/intro" >"$work/out.txt" 2>"$work/err.txt" &
pid=$!
wait_for_window 60
frames_advance
echo "ok: the packaged intro runs: $(xdotool getwindowname "$wid")"

red=$'#version 430 compatibility\nvoid main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }'
save_shader "$red" 2
wait_for 30 "the reload of the saved copy" grep -qx 'Loaded shader from "../shader.glsl"' \
  "$work/out.txt"
echo "ok: it reloaded ../shader.glsl when the copy was saved"
escape_ends_it
echo "ok: Escape ended it"
