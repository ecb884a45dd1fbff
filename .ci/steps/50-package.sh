#!/usr/bin/env bash
# The programs as they are packaged, from the test build (step `tests`,
# which also checked the release files): `cmake --install`, uninstalling a
# staged install beside a live one, the manual pages' lint, the Debian
# package built twice with the same bytes, lintian, and, as root in CI, the
# round trip dpkg -i, both programs and `man -w` from the system, dpkg -r
# with nothing left behind.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
"$top/scripts/install-deps.sh"
cd "$top"
[ -f build/test/build.ninja ] || bash scripts/test.sh >/dev/null
bash packaging/check-install.sh build/test </dev/null
