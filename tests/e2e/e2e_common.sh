# Sourced by the end-to-end scripts that drive the real program under Xvfb: under_xvfb.sh (its
# own Xvfb, the work folder $work, run/ as the working folder), and the helpers below. The caller
# starts the program with its output in $work/out.txt and $work/err.txt and keeps its process id
# in $pid.
# shellcheck source=under_xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/under_xvfb.sh"

fail() {
  echo "FAIL: $*"
  echo "--- stdout (without the missing-file lines)"
  grep -v -e '^File ../shader.glsl not found.$' "$work/out.txt" | head -40 || true
  echo "--- stderr (without the missing-file lines)"
  grep -v -e '^Problem getting information' "$work/err.txt" | head -40 || true
  if compgen -G "$work/sanitizer.*" >/dev/null; then
    echo "--- sanitizer reports"
    cat "$work"/sanitizer.* | head -80
  fi
  exit 1
}
# wait_for SECONDS DESCRIPTION COMMAND...: polls the command until it succeeds.
wait_for() {
  local seconds=$1 what=$2
  shift 2
  for ((i = 0; i < seconds * 10; i++)); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  fail "timed out after ${seconds}s waiting for: $what"
}
frame_number() { xdotool getwindowname "$wid" | sed -n 's/.*FRAME: \([0-9]*\).*/\1/p'; }
frames_advance() {
  local before
  before=$(frame_number)
  wait_for 20 "frames to be presented" test_frame_above "$before"
}
test_frame_above() { [ "$(frame_number)" -gt "$1" ]; }
# wait_for_window SECONDS: sets $wid once a window shows the statistics title.
wait_for_window() {
  wait_for "$1" "a window titled with the statistics" xdotool search --name '^TIME: '
  wid=$(xdotool search --name '^TIME: ' | head -1)
}
# save_shader TEXT SECONDS_AHEAD: replaces ../shader.glsl at once with a modification time that
# many seconds in the future, so that the program sees one newer save.
save_shader() {
  printf '%s\n' "$1" >"$work/next.glsl"
  touch -d "@$(($(date +%s) + $2))" "$work/next.glsl"
  mv "$work/next.glsl" "$work/shader.glsl"
}
# escape_ends_it: Escape, then exit code 0 with 'dbg_deinit done!' last on standard output.
escape_ends_it() {
  local status=0
  xdotool windowfocus --sync "$wid"
  xdotool key Escape
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq 0 ] || fail "exit code $status after Escape"
  [ "$(tail -1 "$work/out.txt")" = 'dbg_deinit done!' ] ||
    fail "last line is not 'dbg_deinit done!'"
}
