#!/usr/bin/env bash
# The real program built with sanitizers (AddressSanitizer + UndefinedBehaviorSanitizer, or
# ThreadSanitizer), end to end under Xvfb: start-up, 300 arrow-key seeks in one burst, a hot
# reload, a broken shader, Escape. Passes when the program ends with exit code 0 and the
# sanitizers reported nothing.
# Usage: intro_sanitized.sh INTRO
set -euo pipefail
intro=$1
suppressions=$(realpath "$(dirname "$0")/tsan_suppressions.txt")
# shellcheck source=e2e_common.sh
source "$(dirname "$0")/e2e_common.sh"

# Any report ends the program with exit code 66 and leaves a file $work/sanitizer.PID, which
# fail shows. Leaks are not checked: by design the program frees nothing before it ends (the
# soak watches its memory instead).
report_options="halt_on_error=1:exitcode=66:log_path=$work/sanitizer"
export ASAN_OPTIONS="$report_options:detect_leaks=0:abort_on_error=0"
export UBSAN_OPTIONS="$report_options:print_stacktrace=1"
export TSAN_OPTIONS="$report_options:second_deadlock_stack=1:suppressions=$suppressions"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"

save_shader 'void main() {}' 0 # present from the start: its first sight records its time only
# setarch -R: ThreadSanitizer cannot map its shadow memory under the high address-space
# randomisation of recent kernels.
setarch "$(uname -m)" -R "$intro" >"$work/out.txt" 2>"$work/err.txt" &
pid=$!
wait_for_window 120
frames_advance
echo "ok: started, title '$(xdotool getwindowname "$wid")'"

xdotool windowfocus --sync "$wid"
keys=()
for ((k = 0; k < 300; k++)); do
  if ((k % 3 == 2)); then keys+=(Left); else keys+=(Right); fi
done
xdotool key --delay 0 "${keys[@]}"
seeks_done() { [ "$(grep -c '^last offset ' "$work/out.txt")" -ge 300 ]; }
wait_for 120 "300 seeks" seeks_done
echo "ok: 300 seeks in a burst"

save_shader $'#version 430 compatibility\nvoid main() { gl_FragColor = vec4(1.0); }' 2
wait_for 60 "the reload of a good shader" grep -qx 'Loaded shader from "../shader.glsl"' \
  "$work/out.txt"
frames_advance
! grep -q '^ERROR' "$work/err.txt" || fail "the good shader was refused"
echo "ok: hot reload"

save_shader $'#version 430 compatibility\nvoid main() { gl_FragColor = broken; }' 4
wait_for 60 "the link error" grep -qx 'ERROR: CheckProgram: failed to link ../shader.glsl!' \
  "$work/err.txt"
frames_advance
echo "ok: broken shader reported"

escape_ends_it
! compgen -G "$work/sanitizer.*" >/dev/null || fail "the sanitizers reported"
echo "ok: Escape ended it with exit code 0, no sanitizer report"
