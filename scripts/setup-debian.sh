#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the program and the tests need (clang and its
# runtime serve the fuzz targets; Chromium, Firefox ESR, WebKitGTK's WebDriver, PulseAudio and
# GStreamer's sinks the browser tests; dpkg-dev and lintian the release packages).
#   scripts/setup-debian.sh [MORE PACKAGES]
# Idempotent: asks apt only for what is missing, so a ready machine pays nothing.
set -euo pipefail
if [[ "${1:-}" == --help || "${1:-}" == -h ]]; then
  sed -n '2,/^set -euo/{/^#/s/^# \{0,1\}//p}' "$0"
  exit 0
fi

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsdl2-dev libgl-dev libegl-dev libpng-dev
  libegl-mesa0 libgl1-mesa-dri
  libx11-dev xvfb xauth xdotool x11-utils imagemagick
  ffmpeg
  emscripten chromium
  firefox-esr webkit2gtk-driver pulseaudio
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-pulseaudio
  clang libclang-rt-14-dev llvm
  dpkg-dev lintian
)
# The browser build's tests run under Node.js; any recent one serves, Debian's if there is none.
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)

missing=()
for p in "${packages[@]}" "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
