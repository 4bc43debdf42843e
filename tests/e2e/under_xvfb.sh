# Sourced by the scripts that drive the real program under Xvfb (the end-to-end tests and the
# soak). Runs the calling script again, with its arguments, under its own Xvfb; then makes the
# work folder $work with run/ as the working folder (the program reads ../shader.glsl, that is
# $work/shader.glsl). At exit the program whose process id is in $pid is stopped and $work is
# removed.
if [ -z "${INTRO_UNDER_XVFB:-}" ]; then
  export INTRO_UNDER_XVFB=1
  # -noreset: an X server resets when its last client leaves and refuses connections meanwhile,
  # so a program started right after another one ended would find no display.
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash "$0" "$@"
fi

work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/run"
cd "$work/run"
