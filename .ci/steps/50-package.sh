#!/usr/bin/env bash
# The release: the `release` workflow (the .deb with laplace.html, the
# Windows ZIP with laplace.html, laplace-<version>.html, and both copies of
# the page run in Chromium), then the programs as they are packaged:
# `cmake --install` and uninstalling a staged install, the manual pages'
# lint, the Debian package built twice with the same bytes, lintian, and, as
# root in CI, the round trip dpkg -i, both programs and `man -w` from the
# system, dpkg -r with nothing left behind.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
"$top/scripts/install-deps.sh" </dev/null
cd "$top"
cmake --workflow --preset release </dev/null >build/release.log 2>&1 || { cat build/release.log >&2; exit 1; }
grep -E 'check-release|tests passed' build/release.log
ls build/release/release
bash packaging/check-install.sh build/release </dev/null
