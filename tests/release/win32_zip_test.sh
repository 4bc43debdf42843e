#!/usr/bin/env bash
# The Windows zip: one top folder with bin/intro.exe (32-bit x86, windowed, system DLLs only,
# stripped) and, beside bin/, shader.glsl and README.md as in the source, so that intro.exe
# started in bin\ finds ..\shader.glsl. Nothing else.
set -euo pipefail
source "$(dirname "$0")/release_common.sh"
# shellcheck source=../win32/pe_check.sh
source "$(dirname "$0")/../win32/pe_check.sh"

zip=$(package 'intro-*-win32.zip')
top=$(basename "$zip" .zip)
(cd "$work" && cmake -E tar xf "$zip")
listing=$(cd "$work" && find . -type f | sort)
[ "$listing" = "$(printf './%s\n' "$top/README.md" "$top/bin/intro.exe" "$top/shader.glsl")" ] ||
  fail "the zip holds other files than $top/{bin/intro.exe,shader.glsl,README.md}: $listing"
cmp "$work/$top/shader.glsl" "$INTRO_SOURCE_DIR/shader/shader.glsl" || fail "shader.glsl differs"
cmp "$work/$top/README.md" "$INTRO_SOURCE_DIR/README.md" || fail "README.md differs"

exe=$work/$top/bin/intro.exe
check_pe "$exe" i686-w64-mingw32-objdump 010b || fail "intro.exe"
sections=$(i686-w64-mingw32-objdump -h "$exe")
! grep -q '\.debug_' <<<"$sections" || fail "intro.exe is not stripped"
echo "ok: $top.zip holds a stripped 32-bit intro.exe needing only system DLLs, shader.glsl," \
  "README.md"
