#!/usr/bin/env bash
# Checks the release files of packaging/release.cmake: the .deb, the
# Windows ZIP and laplace-<version>.html are there; the ZIP holds its files
# (the manual pages with names of their own) and its programs need no DLL
# but Windows's own; the ZIP's laplace.html and the .deb's
# share/laplace/laplace.html are that browser page, and each runs a scripted
# session in headless Chromium with the native program's bytes
# (web/tests/drive_page.js).
# Usage: check-release.sh RELEASE_DIR VERSION NATIVE_LAPLACE
set -euo pipefail
exec </dev/null
[ $# -eq 3 ] || { echo "usage: $(basename "$0") RELEASE_DIR VERSION NATIVE_LAPLACE" >&2; exit 2; }
release=$1 version=$2 native=$3
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
fail() { echo "check-release: FAIL: $*" >&2; exit 1; }

page="$release/laplace-$version.html"
zip="$release/laplace-$version-windows-x86_64.zip"
debs=("$release"/laplace_"$version"-*.deb)
for f in "$page" "$zip" "${debs[0]}"; do
  [ -f "$f" ] || fail "$f is missing (build the target release first)"
done
work=$(mktemp -d "${TMPDIR:-/tmp}/laplace-check-release.XXXXXX")
trap 'rm -rf "$work"' EXIT

(cd "$work" && cmake -E tar xf "$zip")
folder="$work/laplace-$version-windows-x86_64"
expected="LICENSE.txt README.md laplace-manual.html laplace-view-manual.html laplace-view.exe laplace.exe laplace.html "
found=$(cd "$folder" && ls | sort | tr '\n' ' ')
[ "$found" = "$expected" ] || fail "the ZIP holds: $found; expected: $expected"
# Statically linked: nothing but Windows's own DLLs.
for exe in laplace.exe laplace-view.exe; do
  dlls=$(x86_64-w64-mingw32-objdump -p "$folder/$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | sort -u | tr '\n' ' ')
  [ "$dlls" = "KERNEL32.dll msvcrt.dll " ] || fail "the ZIP's $exe needs $dlls"
done
cmp -s "$folder/laplace.html" "$page" || fail "the ZIP's laplace.html is not the browser page"
dpkg-deb --extract "${debs[0]}" "$work/deb"
cmp -s "$work/deb/usr/share/laplace/laplace.html" "$page" ||
  fail "the .deb's share/laplace/laplace.html is not the browser page"

# A session with new spacings (A), a new count (B) and a new set-up (C).
printf '1 1\n0\n0\n0\n100\nY\nY\n3\nA\n0.5 0.25\nB\n5\nC\n0.1 0.3\n16777217\n-5\n7\n100\nY\ny\n40\nD\n' \
  >"$work/answers.txt"
"$native" <"$work/answers.txt" >"$work/transcript.txt"
for copy in "$folder/laplace.html" "$work/deb/usr/share/laplace/laplace.html"; do
  node "$top/web/tests/drive_page.js" type "$copy" "$work/answers.txt" "$work/transcript.txt" 1000 \
    >"$work/drive.out" 2>&1 || { cat "$work/drive.out" >&2; fail "$copy does not run the session in Chromium"; }
  grep -q '"state":"ended","status":"0"' "$work/drive.out" || { cat "$work/drive.out" >&2; fail "$copy: the run did not end"; }
  echo "${copy#"$work"/}: the session's bytes in Chromium"
done
echo "check-release: $(basename "${debs[0]}"), $(basename "$zip"), $(basename "$page"): passed"
