#!/usr/bin/env bash
# The README's first command on a machine that lacks a package of the
# build: as root, nlohmann-json3-dev is removed; then, as a user who is not
# root and has no sudo, scripts/install-deps.sh must name it and the command
# that installs it; and ./scripts/run.sh from a fresh clone of the commit
# (with a piped session) must install it, build the program and give the
# worked example's bytes (tests/sessions/worked-example.out, the test
# support's model of the dialogue). The package is put back on every way
# out, passed or failed.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
package=nlohmann-json3-dev
fail() {
  echo "10-first-run: FAIL: $*" >&2
  exit 1
}
[ "$(id -u)" -eq 0 ] || fail "this check removes and reinstalls $package: it runs as root"
is_installed() {
  [ "$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null)" = installed ]
}
"$top/scripts/install-deps.sh" "$top/scripts/packages-build.txt"

work=$(mktemp -d "${TMPDIR:-/tmp}/laplace-first-run.XXXXXX")
chmod 755 "$work"
# The package as it is now, to put back without the network.
deb=$(dpkg-query -W -f='${Package}_${Version}_${Architecture}.deb' "$package" | sed 's/:/%3a/')
if [ -f "/var/cache/apt/archives/$deb" ]; then
  cp "/var/cache/apt/archives/$deb" "$work/"
else
  (cd "$work" && apt-get download -qq "$package=$(dpkg-query -W -f='${Version}' "$package")") </dev/null ||
    { rm -rf "$work"; fail "cannot keep a copy of $package to put back"; }
fi
put_back() {
  local status=$?
  trap - EXIT
  if ! is_installed; then
    dpkg -i "$work/$deb" >/dev/null 2>&1 ||
      DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$package" </dev/null >/dev/null || true
  fi
  rm -rf "$work"
  is_installed || { echo "10-first-run: FAIL: $package could not be put back" >&2; status=1; }
  exit $status
}
trap put_back EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

dpkg -r "$package" >/dev/null
! is_installed || fail "$package is still installed"

# A user without root and without sudo: the names and the command, nothing
# installed, and the piped answers left unread.
mkdir -m 755 "$work/scripts"
cp "$top"/scripts/install-deps.sh "$top"/scripts/packages*.txt "$work/scripts/"
status=0
printf 'answers\n' | runuser -u nobody -- env PATH=/usr/bin:/bin \
  bash -c '"$0" "$1" 2>&1; echo "status $?"; cat' "$work/scripts/install-deps.sh" \
  "$work/scripts/packages-build.txt" >"$work/unprivileged" || status=$?
expected="install-deps.sh: these Debian packages are missing: $package
install-deps.sh: they could not be installed: not running as root, and sudo is not installed
install-deps.sh: install them with: sudo apt-get install $package
status 1
answers"
if [ -n "$(command -v sudo)" ]; then
  # With sudo there, the reason is sudo's own; the rest is the same.
  sed -i '2d' "$work/unprivileged"
  expected=$(sed '2d' <<<"$expected")
fi
[ $status = 0 ] && [ "$(cat "$work/unprivileged")" = "$expected" ] ||
  fail "install-deps.sh as a user without root and sudo said:
$(cat "$work/unprivileged")
expected:
$expected"
echo "-- as a user without root: $package named with the command that installs it"

# The first command, from a fresh clone, its answers through a pipe.
git clone -q "$top" "$work/laplace"
status=0
# shellcheck disable=SC2002
cat "$top/tests/sessions/worked-example.txt" |
  "$work/laplace/scripts/run.sh" >"$work/out" 2>"$work/err" || status=$?
if [ $status != 0 ]; then
  cat "$work/err" >&2
  fail "./scripts/run.sh ended with status $status"
fi
is_installed || fail "./scripts/run.sh did not install $package"
grep -qx 'LAPLACE_VIEW:BOOL=ON' "$work/laplace/build/default/CMakeCache.txt" ||
  fail "./scripts/run.sh built the program without laplace-view"
if ! cmp "$work/out" "$top/tests/sessions/worked-example.out"; then
  cat "$work/err" >&2
  fail "./scripts/run.sh's output is not the worked example's"
fi
echo "-- ./scripts/run.sh from a fresh clone: $package installed, the worked example's $(wc -c <"$work/out") bytes"
