#!/usr/bin/env bash
# The release and Windows: the `release` workflow (the .deb and the Windows
# ZIP, each with laplace.html, and laplace-<version>.html; both copies of the
# page run a session in Chromium; the MinGW-w64 build runs every scripted
# session under Wine against the native test build, and its arithmetic is
# checked for fused multiply-adds), then the ZIP's contents, and the
# laplace.exe taken from it run under Wine beside the Linux build on the
# redirected edge cases.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
"$top/scripts/install-deps.sh" </dev/null
cd "$top"
[ -x build/test/app/laplace ] || { cmake --preset test && cmake --build --preset test --target laplace; } </dev/null >/dev/null
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
cmake --workflow --preset release </dev/null >build/release.log 2>&1 || { cat build/release.log >&2; exit 1; }
grep -E '^check-release|tests passed|Total Test time' build/release.log
(cd build/release/release && ls)

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' build/release/windows/CPackConfig.cmake)
name="laplace-$version-windows-x86_64"
unpacked=build/release/zip-check
rm -rf "$unpacked"
mkdir -p "$unpacked"
(cd "$unpacked" && cmake -E tar xf "../release/$name.zip")
expected="LICENSE.txt README.md laplace-manual.html laplace-view-manual.html laplace-view.exe laplace.exe laplace.html"
found=$(cd "$unpacked/$name" && ls | sort | tr '\n' ' ')
if [ "$found" != "$expected " ]; then
  echo "FAIL: $name.zip holds: $found; expected: $expected" >&2
  exit 1
fi
# Statically linked: nothing but Windows's own DLLs.
for exe in laplace.exe laplace-view.exe; do
  dlls=$(x86_64-w64-mingw32-objdump -p "$unpacked/$name/$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | sort -u | tr '\n' ' ')
  if [ "$dlls" != "KERNEL32.dll msvcrt.dll " ]; then
    echo "FAIL: $exe needs $dlls" >&2
    exit 1
  fi
done
echo "-- $name.zip: $expected"

WINEPREFIX="$top/build/release/windows/wineprefix" bash tests/windows/check-under-wine.sh \
  build/test/app/laplace "$unpacked/$name/laplace.exe"
