#!/usr/bin/env bash
# lintian finds no error in the Debian package (its warnings are printed).
set -euo pipefail
source "$(dirname "$0")/release_common.sh"

deb=$(package 'intro_*_amd64.deb')
lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian reports errors"
echo "ok: lintian reports no error"
