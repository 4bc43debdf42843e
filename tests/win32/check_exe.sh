#!/usr/bin/env bash
# The shipped intro.exe is a 32-bit x86 windowed program that needs no DLL beyond the system's
# (the GCC runtime and libstdc++ are linked in); the 64-bit build that Wine may run instead is
# held to the same rule.
set -euo pipefail
: "${INTRO_WIN32_BUILD:?run through ctest}"
# shellcheck source=pe_check.sh
source "$(dirname "$0")/pe_check.sh"

check_pe "$INTRO_WIN32_BUILD/intro.exe" i686-w64-mingw32-objdump 010b
check_pe "$INTRO_WIN64_BUILD/intro.exe" x86_64-w64-mingw32-objdump 020b
