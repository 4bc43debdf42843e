# Sourced: check_pe EXE OBJDUMP MAGIC passes when EXE is a windowed program of that PE magic
# (010b 32-bit, 020b 64-bit) that imports no DLL beyond the system's, and prints what it found.
system_dlls=" kernel32.dll user32.dll gdi32.dll opengl32.dll winmm.dll msvcrt.dll "

check_pe() {
  local exe=$1 objdump=$2 magic=$3
  local info
  info=$("$objdump" -p "$exe")
  grep -Eq "^Magic[[:space:]]+$magic" <<<"$info" || { echo "FAILED: $exe is not PE magic $magic" >&2; return 1; }
  grep -Eq '^Subsystem[[:space:]]+00000002' <<<"$info" || { echo "FAILED: $exe is not a windowed program" >&2; return 1; }
  local dll
  for dll in $(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$info" | tr 'A-Z' 'a-z'); do
    [[ "$system_dlls" == *" $dll "* ]] || { echo "FAILED: $exe needs $dll" >&2; return 1; }
  done
  echo "$exe: PE magic $magic, windowed, imports: $(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$info" | tr '\n' ' ')"
}
