#!/usr/bin/env bash
# `apt-get install ./intro_*.deb` on a clean Debian 12: apt resolves the package's dependencies
# and recommendations from the archive as if nothing were installed (an empty dpkg status), so
# every name it declares must exist there. A simulation: nothing is downloaded or installed.
set -euo pipefail
source "$(dirname "$0")/release_common.sh"

deb=$(package 'intro_*_amd64.deb')
: >"$work/status"
if ! apt-get install --simulate -o Dir::State::status="$work/status" -o Debug::NoLocking=true \
  "$deb" >"$work/apt.txt" 2>&1; then
  cat "$work/apt.txt"
  fail "apt cannot install $deb (are the package lists current? apt-get update)"
fi
planned=$(grep '^Inst ' "$work/apt.txt" | cut -d' ' -f2)
for needed in intro libsdl2-2.0-0 libegl-mesa0 libgl1-mesa-dri libpng16-16 ffmpeg; do
  grep -qx "$needed" <<<"$planned" || { cat "$work/apt.txt"; fail "apt would not install $needed"; }
done
echo "ok: on a clean system apt would install intro with $(wc -l <<<"$planned") packages"
