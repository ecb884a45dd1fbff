#!/usr/bin/env bash
# The programs as they are packaged: a build of its own, `cmake --install`
# and the `uninstall` target, the manual pages' lint, the Debian package
# built twice with the same bytes, lintian, and, as root in CI, the round
# trip dpkg -i, both programs and `man -w` from the system, dpkg -r with
# nothing left behind.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
"$top/scripts/install-deps.sh" </dev/null
dir="$top/build/package"
cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLAPLACE_TESTS=OFF </dev/null >/dev/null
cmake --build "$dir" </dev/null
bash "$top/packaging/check-install.sh" "$dir" </dev/null
