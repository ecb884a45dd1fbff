#!/usr/bin/env bash
# The programs as they are packaged, from the release build of step 45
# (made here when missing): `cmake --install`, uninstalling a staged install
# beside a live one, the manual pages' lint, the Debian package built twice
# with the same bytes, lintian, and, as root in CI, the round trip dpkg -i,
# both programs and `man -w` from the system, dpkg -r with nothing left
# behind.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
"$top/scripts/install-deps.sh" </dev/null
cd "$top"
if [ ! -f build/release/build.ninja ]; then
  { cmake --preset release && cmake --build --preset release; } </dev/null >build/release.log 2>&1 ||
    { cat build/release.log >&2; exit 1; }
fi
bash packaging/check-install.sh build/release </dev/null
