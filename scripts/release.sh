#!/usr/bin/env bash
# Builds every release package into dist/, named with the version, and writes SHA256SUMS beside
# them. Installs what is missing first (scripts/setup-debian.sh, scripts/setup-windows-cross.sh).
#   scripts/release.sh [--dist DIR]
#   --dist DIR  where the packages and SHA256SUMS go (default dist/); its earlier packages are
#               replaced
# The packages, made by CPack from the builds' install rules (cmake/packaging.cmake):
#   intro_VERSION_amd64.deb            Debian 12: intro, intro-render, shader.glsl, README
#   intro-VERSION-linux-x86_64.tar.gz  the same files, to unpack anywhere
#   intro-VERSION-win32.zip            32-bit Windows: bin/intro.exe, shader.glsl, README
#   intro-VERSION-web.zip              the browser build's static site
# VERSION is the CMake project version, refined by `git describe` in a checkout (a tag vX.Y.Z
# on the commit gives exactly X.Y.Z). The builds: build-release/ (Linux), build-release-win32/
# (mingw-w64) and build-web/ (scripts/web.sh --build-only, shared with the browser tests).
set -euo pipefail
dist=dist
while (($#)); do
  case $1 in
    -h | --help)
      sed -n '2,/^set -euo/{/^#/s/^# \{0,1\}//p}' "$0"
      exit 0
      ;;
    --dist)
      if (($# < 2)); then
        echo "release.sh: --dist needs a folder (see scripts/release.sh --help)" >&2
        exit 2
      fi
      dist=$2
      shift 2
      ;;
    *)
      echo "release.sh: unknown argument '$1' (see scripts/release.sh --help)" >&2
      exit 2
      ;;
  esac
done
mkdir -p "$dist"
dist=$(cd "$dist" && pwd)
cd "$(dirname "$0")/.."

scripts/setup-debian.sh
scripts/setup-windows-cross.sh

echo "== Linux (build-release/)"
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DINTRO_BUILD_TESTS=OFF \
  -DINTRO_BUILD_BENCH=OFF >/dev/null
cmake --build build-release --target intro intro-render

echo "== Windows, 32-bit (build-release-win32/)"
# --no-warn-unused-cli: a configured folder ignores the toolchain file, and says so.
cmake -S . -B build-release-win32 -G Ninja --no-warn-unused-cli \
  --toolchain cmake/mingw-w64-i686.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DINTRO_BUILD_TESTS=OFF -DINTRO_BUILD_BENCH=OFF -DINTRO_WIN32_CHECK_PROGRAMS=OFF >/dev/null
cmake --build build-release-win32 --target intro

echo "== The browser's site (build-web/)"
# Built afresh into an empty folder, so that no file an earlier build left there is shipped.
rm -rf build-web/site
scripts/web.sh --build-only

# Every build computed the version when it was configured; a commit in between would mix them.
version=
for build in build-release build-release-win32 build-web; do
  built=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
  if [ -z "$built" ]; then
    echo "release.sh: $build/CPackConfig.cmake names no version" >&2
    exit 1
  elif [ -z "$version" ]; then
    version=$built
  elif [ "$built" != "$version" ]; then
    echo "release.sh: $build has version $built, build-release has $version; the checkout" \
      "changed during the release: run it again" >&2
    exit 1
  fi
done

echo "== Packaging $version into $dist"
shopt -s nullglob
rm -f "$dist"/intro_*.deb "$dist"/intro-*.tar.gz "$dist"/intro-*.zip "$dist/SHA256SUMS"
for build in build-release build-release-win32 build-web; do
  rm -rf "$build/packages"
  if ! cpack --config "$build/CPackConfig.cmake" >"$build/cpack.log" 2>&1; then
    cat "$build/cpack.log" >&2
    echo "release.sh: cpack failed in $build (log above)" >&2
    exit 1
  fi
  made=("$build"/packages/*.deb "$build"/packages/*.tar.gz "$build"/packages/*.zip)
  if ((${#made[@]} == 0)); then
    echo "release.sh: cpack made no package in $build/packages (log: $build/cpack.log)" >&2
    exit 1
  fi
  mv "${made[@]}" "$dist"/
done
cd "$dist"
packages=(intro_"$version"_*.deb intro-"$version"-*.tar.gz intro-"$version"-*.zip)
if ((${#packages[@]} != 4)); then
  echo "release.sh: expected 4 packages of version $version in $dist, found: ${packages[*]}" >&2
  exit 1
fi
sha256sum "${packages[@]}" >SHA256SUMS
ls -l "${packages[@]}" SHA256SUMS
