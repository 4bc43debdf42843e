#!/usr/bin/env bash
# The Debian package unpacked into a temporary root: the programs (stripped, every library
# found), the shader's working copy and the README as in the source, the copyright, changelog
# and manual pages, the declared dependencies; its intro-render, run from another folder, writes
# the song with the reference bits.
set -euo pipefail
source "$(dirname "$0")/release_common.sh"

deb=$(package 'intro_*_amd64.deb')
root=$work/root
dpkg-deb -x "$deb" "$root"

cmp "$root/usr/share/intro/shader.glsl" "$INTRO_SOURCE_DIR/shader/shader.glsl" ||
  fail "share/intro/shader.glsl is not shader/shader.glsl"
cmp "$root/usr/share/intro/README.md" "$INTRO_SOURCE_DIR/README.md" || fail "README.md differs"
for doc in doc/intro/copyright doc/intro/changelog.gz man/man6/intro.6.gz \
  man/man1/intro-render.1.gz; do
  [ -s "$root/usr/share/$doc" ] || fail "no /usr/share/$doc"
done
for program in intro intro-render; do
  binary=$root/usr/bin/$program
  [ -x "$binary" ] || fail "no /usr/bin/$program"
  sections=$(readelf -S "$binary")
  ! grep -q '\.debug_' <<<"$sections" || fail "$program is not stripped"
  libraries=$(ldd "$binary")
  ! grep 'not found' <<<"$libraries" || fail "$program needs a library this system lacks"
done
echo "ok: files, stripped programs, their libraries found"

depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2-2.0-0 libegl1 libgl1 libpng16-16; do
  [[ ", $depends," =~ ,\ $library[\ ,] ]] || fail "Depends lacks $library: $depends"
done
[ "$(dpkg-deb -f "$deb" Recommends)" = ffmpeg ] || fail "Recommends is not ffmpeg"
echo "ok: Depends: $depends; Recommends: ffmpeg"

# From a folder of its own, with a relative output name, as a user types it. The WAV's data is
# its last kSoundBufferBytes: the very floats song_dump renders from the same sources.
mkdir "$work/elsewhere"
(cd "$work/elsewhere" && "$root/usr/bin/intro-render" wav -o song.wav >/dev/null)
[ -f "$work/elsewhere/song.wav" ] || fail "song.wav is not in the folder intro-render ran in"
reference=$("$INTRO_SONG_DUMP" "$work/reference.raw")
[[ $reference == "fnv1a64 47da72751d299a89 "* ]] || fail "song_dump rendered another song: $reference"
tail -c "$(stat -c %s "$work/reference.raw")" "$work/elsewhere/song.wav" >"$work/packaged.raw"
cmp -s "$work/packaged.raw" "$work/reference.raw" ||
  fail "the packaged intro-render's song differs from the reference bits"
echo "ok: the packaged intro-render wrote the song with the reference bits"
