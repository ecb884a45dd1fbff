#!/usr/bin/env bash
# Windows, from the test build (step `tests`), whose target `release` made
# the Windows ZIP with a MinGW-w64 build of its own (its every scripted
# session ran under Wine there, test windows_build): the ZIP's contents,
# then the laplace.exe taken from it run under Wine beside the Linux build
# on the redirected edge cases.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
"$top/scripts/install-deps.sh"
cd "$top"
[ -f build/test/windows/CPackConfig.cmake ] || bash scripts/test.sh >/dev/null

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' build/test/windows/CPackConfig.cmake)
name="laplace-$version-windows-x86_64"
unpacked=build/test/zip-check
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

WINEPREFIX="$top/build/test/windows/wineprefix" bash tests/windows/check-under-wine.sh \
  build/test/app/laplace "$unpacked/$name/laplace.exe"

# laplace-view.exe from the ZIP reads a transcript as the Linux build does:
# the same page and the same exports, byte for byte, with the answers and
# without (the SVG's flow and the explanations are computed from them).
work=build/test/view-under-wine
rm -rf "$work"
mkdir -p "$work"
cp tests/sessions/menu-new-spacings-count-and-start-over.txt "$work/answers.txt"
build/test/app/laplace <"$work/answers.txt" >"$work/run.txt"
viewer_exe=$(cd "$unpacked/$name" && pwd)/laplace-view.exe
forms=("" --csv --json --svg "--answers=answers.txt" "--json --answers=answers.txt"
       "--explanations --answers=answers.txt" "--svg --arrows --contours --answers=answers.txt"
       "--svg --pass=2 --arrows --answers=answers.txt" "--svg --pass=1 --layer=3 --contours --answers=answers.txt"
       "--svg --pass=1 --layer=1 --arrows --contours --answers=answers.txt")
for k in "${!forms[@]}"; do
  # shellcheck disable=SC2086 # each form is its options, split at blanks
  (cd "$work" && ../viewer/laplace-view ${forms[$k]} run.txt "linux.$k")
  # shellcheck disable=SC2086
  (cd "$work" && WINEPREFIX="$top/build/test/windows/wineprefix" WINEDEBUG=-all \
    /usr/lib/wine/wine64 "$viewer_exe" ${forms[$k]} run.txt "windows.$k")
  if ! cmp -s "$work/linux.$k" "$work/windows.$k"; then
    echo "FAIL: laplace-view.exe ${forms[$k]:-(the page)} under Wine differs from the Linux build" >&2
    exit 1
  fi
done
echo "-- laplace-view.exe under Wine: the page, --csv, --json, --svg with and without the flow (its still points as dots), and --explanations as on Linux"
