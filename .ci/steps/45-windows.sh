#!/usr/bin/env bash
# Windows: laplace.exe and laplace-view.exe built with MinGW-w64, the release
# ZIP made with `cpack -G ZIP` and its contents checked, then the laplace.exe
# taken from the ZIP run under Wine beside the Linux build: every scripted
# session and the redirected edge cases must give the same bytes and status.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
"$top/scripts/install-deps.sh" "$top/scripts/packages.txt" "$top/scripts/packages-windows.txt" </dev/null
start=$SECONDS

linux="$top/build/win-linux-reference"
cmake -S "$top" -B "$linux" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLAPLACE_TESTS=OFF \
  </dev/null >/dev/null
cmake --build "$linux" -j 2 --target laplace </dev/null >/dev/null

dir="$top/build/win-x86_64"
cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLAPLACE_TESTS=OFF \
  -DLAPLACE_WERROR=ON -DCMAKE_TOOLCHAIN_FILE="$top/cmake/x86_64-w64-mingw32.cmake" </dev/null >/dev/null
cmake --build "$dir" -j 2 </dev/null >/dev/null
echo "-- built in $((SECONDS - start)) s"

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$dir/CPackConfig.cmake")
name="laplace-$version-windows-x86_64"
rm -f "$dir/$name.zip"
(cd "$dir" && cpack -G ZIP </dev/null >/dev/null)
[ -f "$dir/$name.zip" ] || { echo "FAIL: cpack made no $name.zip" >&2; exit 1; }
unpacked="$dir/zip-check"
rm -rf "$unpacked"
mkdir -p "$unpacked"
(cd "$unpacked" && cmake -E tar xf "$dir/$name.zip")
expected="LICENSE.txt README.md laplace-view.exe laplace-view.html laplace.exe laplace.html"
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

WINEPREFIX="$dir/wineprefix" bash "$top/tests/windows/check-under-wine.sh" \
  "$linux/app/laplace" "$unpacked/$name/laplace.exe"
echo "-- Windows step done in $((SECONDS - start)) s"
