#!/usr/bin/env bash
# What scripts/release.sh leaves in dist/: the four packages named with one version, the one the
# Debian package declares, SHA256SUMS that verifies them, and a Linux tarball that holds the
# .deb's files under the same names.
set -euo pipefail
source "$(dirname "$0")/release_common.sh"

deb=$(package 'intro_*_amd64.deb')
version=$(dpkg-deb -f "$deb" Version)
for name in "intro_${version}_amd64.deb" "intro-$version-linux-x86_64.tar.gz" \
  "intro-$version-win32.zip" "intro-$version-web.zip"; do
  [ -f "$INTRO_DIST/$name" ] || fail "no $name in $INTRO_DIST: $(ls "$INTRO_DIST")"
done
complaint=$(dpkg --compare-versions "$version" gt 0 2>&1) && [ -z "$complaint" ] ||
  fail "'$version' is not a valid Debian version: $complaint"
echo "ok: four packages of version $version"

(cd "$INTRO_DIST" && sha256sum --check --strict SHA256SUMS) || fail "SHA256SUMS does not verify"
[ "$(wc -l <"$INTRO_DIST/SHA256SUMS")" -eq 4 ] || fail "SHA256SUMS does not list four files"
echo "ok: SHA256SUMS verifies"

# The same files with the same bytes: the tarball's <top>/X is the package's /usr/X.
mkdir "$work/deb" "$work/tgz"
dpkg-deb -x "$deb" "$work/deb"
tar -xzf "$INTRO_DIST/intro-$version-linux-x86_64.tar.gz" -C "$work/tgz"
listing() { (cd "$1" && find . -type f -exec sha256sum {} + | sort -k2); }
diff <(listing "$work/deb/usr") <(listing "$work/tgz/intro-$version-linux-x86_64") ||
  fail "the tarball and the .deb hold different files"
echo "ok: the tarball holds the .deb's files"
