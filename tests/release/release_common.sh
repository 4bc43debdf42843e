# Sourced by the release checks. The fixture release.packages fills $INTRO_DIST with
# scripts/release.sh; each check opens one package there as a user receives it, in its own
# temporary folder $work (the one the end-to-end helpers made, where they are sourced first).
: "${INTRO_DIST:?run through ctest}"
: "${INTRO_SOURCE_DIR:?run through ctest}"

declare -F fail >/dev/null || fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# package PATTERN: the one file in $INTRO_DIST whose name matches.
package() {
  local found=("$INTRO_DIST"/$1)
  [ ${#found[@]} -eq 1 ] && [ -f "${found[0]}" ] ||
    fail "expected one $1 in $INTRO_DIST, found: ${found[*]}"
  echo "${found[0]}"
}

if [ -z "${work:-}" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
