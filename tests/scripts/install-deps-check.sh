#!/usr/bin/env bash
# scripts/install-deps.sh against stand-ins for dpkg-query, apt-get, sudo
# and id on a PATH of their own, one case a row: what it asks dpkg about,
# what it runs apt-get with and through whom, its status, what it tells the
# user when the packages cannot be installed, and that it leaves standard
# input (a real pipe, or a pseudo-terminal from script(1)) unread.
#
# Usage: tests/scripts/install-deps-check.sh
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/laplace-install-deps.XXXXXX")
trap 'rm -rf "$work"' EXIT
bin=$work/bin
mkdir -p "$bin" "$work/scripts"
cp "$top/scripts/install-deps.sh" "$work/scripts/"
ln -s "$(type -P dirname)" "$bin/dirname"
ln -s "$(type -P true)" "$bin/true"

# Every stand-in writes one line of what it was asked to $work/calls (sudo
# one for itself and the command it runs one more).
# Those that could read standard input try to, as a package's scripts may.
cat >"$bin/dpkg-query" <<'EOF'
#!/bin/bash
echo "dpkg-query ${*:3}" >>"$WORK/calls"
read -r -t 1 line && echo "dpkg-query read $line" >>"$WORK/calls"
for p in "${@:3}"; do
  case " $INSTALLED " in *" $p "*) echo "installed $p" ;; *) echo "not-installed $p" ;; esac
done
EOF
cat >"$bin/apt-get" <<'EOF'
#!/bin/bash
echo "apt-get $*" >>"$WORK/calls"
read -r -t 1 line && echo "apt-get read $line" >>"$WORK/calls"
[ "$APT" = works ]
EOF
cat >"$bin/id" <<'EOF'
#!/bin/bash
echo "$UID_OF_USER"
EOF
# sudo: "free" runs anything, "password" wants a password, which -n refuses
# and which is typed at once otherwise.
cat >"$bin/sudo" <<'EOF'
#!/bin/bash
echo "sudo $*" >>"$WORK/calls"
if [ "$1" = -n ]; then
  shift
  [ "$SUDO" = free ] || { echo "sudo: a password is required" >&2; exit 1; }
fi
[ "$1" = -v ] && exit 0
exec "$@"
EOF
chmod +x "$bin"/*

lists=$work/scripts
printf '# the build\ninclude more.txt\ncmake  # the tool\nninja-build\n\ng++\n' >"$lists/one.txt"
printf 'g++\ninclude one.txt\nnlohmann-json3-dev\n' >"$lists/more.txt"
printf 'cmake\n' >"$lists/other.txt"
all="g++ nlohmann-json3-dev cmake ninja-build"

failures=0
# check NAME EXPECTED_STATUS EXPECTED_CALLS EXPECTED_MESSAGE INPUT [LIST...]
#   with INSTALLED, UID_OF_USER, SUDO (free, password or absent), APT (works
#   or fails) from the environment. INPUT is "pipe" or "terminal".
#   EXPECTED_CALLS: the stand-ins' lines joined by " | ". EXPECTED_MESSAGE:
#   the whole of standard error, "" for none.
check() {
  local name=$1 status=$2 calls=$3 message=$4 input=$5 got
  shift 5
  : >"$work/calls"
  rm -f "$bin/sudo.off"
  [ "$SUDO" = absent ] && mv "$bin/sudo" "$bin/sudo.off"
  local run=(env -i PATH="$bin" WORK="$work" INSTALLED="$INSTALLED" UID_OF_USER="$UID_OF_USER"
             SUDO="$SUDO" APT="$APT" /bin/bash "$work/scripts/install-deps.sh" "$@")
  if [ "$input" = pipe ]; then
    # What is left in the pipe afterwards must be all of it.
    printf 'answers\n' | { "${run[@]}" 2>"$work/err" && echo 0 >"$work/status" || echo $? >"$work/status"; cat >"$work/left"; }
  else
    printf -v line '%q ' "${run[@]}"
    SHELL=/bin/bash script -qec "$line 2>$work/err; echo \$? >$work/status" /dev/null </dev/null >/dev/null
    printf 'answers\n' >"$work/left"
  fi
  got=$(cat "$work/status")
  [ -e "$bin/sudo.off" ] && mv "$bin/sudo.off" "$bin/sudo"
  local got_calls got_message
  got_calls=$(paste -sd'|' "$work/calls" | sed 's/|/ | /g')
  got_message=$(cat "$work/err")
  if [ "$got" != "$status" ] || [ "$got_calls" != "$calls" ] || [ "$got_message" != "$message" ] ||
     [ "$(cat "$work/left")" != answers ]; then
    failures=$((failures + 1))
    {
      echo "FAIL: $name"
      echo "  status $got, expected $status"
      echo "  calls:    $got_calls"
      echo "  expected: $calls"
      echo "  message:  $got_message"
      echo "  expected: $message"
      echo "  standard input left: $(cat "$work/left")"
    } >&2
  fi
}

me="install-deps.sh"
update="apt-get -o DPkg::Lock::Timeout=300 update -qq"
install="apt-get -o DPkg::Lock::Timeout=300 install -y -qq --no-install-recommends"
cannot() {  # the three lines of a failure: the missing names, why, the command
  printf '%s: these Debian packages are missing: %s\n%s: they could not be installed: %s\n%s: install them with: %s' \
    "$me" "$1" "$me" "$2" "$me" "$3"
}

# Everything there: one query for every name once, through the includes.
INSTALLED=$all UID_OF_USER=1000 SUDO=absent APT=fails
check "all installed" 0 "dpkg-query $all" "" pipe "$lists/one.txt" "$lists/other.txt"

# As root: apt-get itself, for the missing names only.
INSTALLED="g++ cmake" UID_OF_USER=0 SUDO=absent APT=works
check "root installs" 0 "dpkg-query $all | $update | $install nlohmann-json3-dev ninja-build" \
  "$me: installing nlohmann-json3-dev ninja-build" pipe "$lists/one.txt"
# No network: apt-get fails.
INSTALLED="g++ cmake" UID_OF_USER=0 SUDO=absent APT=fails
check "root without network" 1 "dpkg-query $all | $update | $install nlohmann-json3-dev ninja-build" \
  "$me: installing nlohmann-json3-dev ninja-build
$(cannot "nlohmann-json3-dev ninja-build" "apt-get failed (its messages are above)" \
  "apt-get install nlohmann-json3-dev ninja-build")" pipe "$lists/one.txt"

# Not root, no sudo: nothing run, the command to give to someone who can.
INSTALLED="g++ cmake ninja-build" UID_OF_USER=1000 SUDO=absent APT=works
check "no sudo" 1 "dpkg-query $all" \
  "$(cannot nlohmann-json3-dev "not running as root, and sudo is not installed" \
    "sudo apt-get install nlohmann-json3-dev")" pipe "$lists/one.txt"
# sudo wants a password and standard input is a pipe: it is not asked for.
INSTALLED="g++ cmake ninja-build" UID_OF_USER=1000 SUDO=password APT=works
check "sudo with a password, piped" 1 "dpkg-query $all | sudo -n true" \
  "$(cannot nlohmann-json3-dev \
    "sudo: a password is required (standard input is not a terminal, so no password is asked for)" \
    "sudo apt-get install nlohmann-json3-dev")" pipe "$lists/one.txt"
# ... and at a terminal it is.
check "sudo with a password, at a terminal" 0 \
  "dpkg-query $all | sudo -v | sudo $update | $update | sudo $install nlohmann-json3-dev | $install nlohmann-json3-dev" \
  "$me: installing nlohmann-json3-dev" terminal "$lists/one.txt"
# sudo without a password serves a pipe too.
INSTALLED="g++ cmake ninja-build" UID_OF_USER=1000 SUDO=free APT=works
check "sudo without a password, piped" 0 \
  "dpkg-query $all | sudo -n true | sudo -n $update | $update | sudo -n $install nlohmann-json3-dev | $install nlohmann-json3-dev" \
  "$me: installing nlohmann-json3-dev" pipe "$lists/one.txt"

# A list that is not there is a mistake of the caller's.
INSTALLED=$all UID_OF_USER=0 SUDO=absent APT=works
check "no such list" 2 "" "$me: cannot read the package list $lists/none.txt" pipe "$lists/none.txt"

[ $failures = 0 ] || { echo "$failures case(s) failed" >&2; exit 1; }
echo "install-deps.sh: every case passed"
