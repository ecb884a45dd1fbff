#!/usr/bin/env bash
# Windows: the mingw-x86_64 workflow (laplace.exe and laplace-view.exe with
# MinGW-w64, every scripted session under Wine against the native test
# build, the floating-point check), the ZIP made with `cpack -G ZIP` and its
# contents checked, then the laplace.exe taken from the ZIP run under Wine
# beside the Linux build on the redirected edge cases as well.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$top"
bash tools/compare-builds.sh mingw-x86_64

dir=build/mingw-x86_64
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$dir/CPackConfig.cmake")
name="laplace-$version-windows-x86_64"
rm -f "$dir/$name.zip"
cpack --config "$dir/CPackConfig.cmake" -G ZIP -B "$dir" </dev/null >/dev/null
[ -f "$dir/$name.zip" ] || { echo "FAIL: cpack made no $name.zip" >&2; exit 1; }
unpacked="$dir/zip-check"
rm -rf "$unpacked"
mkdir -p "$unpacked"
(cd "$unpacked" && cmake -E tar xf "../$name.zip")
# The browser page joins these in the release's ZIP (packaging/release.cmake).
expected="LICENSE.txt README.md laplace-manual.html laplace-view-manual.html laplace-view.exe laplace.exe"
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

WINEPREFIX="$top/$dir/wineprefix" bash tests/windows/check-under-wine.sh \
  build/test/app/laplace "$unpacked/$name/laplace.exe"
