#!/usr/bin/env bash
# Makes sure that the Debian packages of the given lists (by default every
# scripts/packages*.txt) are installed: one dpkg-query for them all, and
# apt-get, as root or through sudo, only for those that are missing. When
# they cannot be installed, names them and the one command that installs
# them, and fails with status 1. Reads nothing from standard input, which a
# caller may be keeping for a program: sudo may ask for a password (at the
# terminal) only when standard input is a terminal.
#
#   scripts/install-deps.sh [LIST ...]
#
# A list holds a package name a line; a line "include FILE" takes in the
# list FILE beside it; "#" starts a comment. A name met twice counts once.
set -euo pipefail
me=${BASH_SOURCE[0]##*/}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
interactive=0
[ -t 0 ] && interactive=1
exec </dev/null

lists=("$@")
[ ${#lists[@]} -gt 0 ] || lists=("$here"/packages*.txt)

declare -A listed=() read_lists=()
packages=()
read_list() {
  local list=$1 word rest
  [ -z "${read_lists[$list]:-}" ] || return 0
  read_lists[$list]=1
  [ -r "$list" ] || { echo "$me: cannot read the package list $list" >&2; exit 2; }
  while read -r word rest || [ -n "$word" ]; do
    case "$word" in
      '' | '#'*) ;;
      include) read_list "$(dirname "$list")/${rest%%[[:space:]]*}" ;;
      *)
        if [ -z "${listed[$word]:-}" ]; then
          listed[$word]=1
          packages+=("$word")
        fi ;;
    esac
  done <"$list"
}
for list in "${lists[@]}"; do read_list "$list"; done
[ ${#packages[@]} -gt 0 ] || exit 0

# dpkg-query names each package it knows with its state, and complains on
# standard error about those it has never heard of, which are missing too.
declare -A installed=()
while read -r state name; do
  [ "$state" = installed ] && installed[$name]=1
done < <(dpkg-query -W -f='${db:Status-Status} ${Package}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for pkg in "${packages[@]}"; do
  [ -n "${installed[$pkg]:-}" ] || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0

root=0
[ "$(id -u)" -eq 0 ] && root=1
install_command="apt-get install ${missing[*]}"
[ $root = 1 ] || install_command="sudo $install_command"
cannot() {
  {
    echo "$me: these Debian packages are missing: ${missing[*]}"
    echo "$me: they could not be installed: $1"
    echo "$me: install them with: $install_command"
  } >&2
  exit 1
}

as_root=()
if [ $root = 0 ]; then
  command -v sudo >/dev/null || cannot "not running as root, and sudo is not installed"
  if [ $interactive = 1 ]; then
    sudo -v || cannot "sudo refused"
    as_root=(sudo)
  else
    # Nobody is at a terminal to type a password: sudo must not wait for one.
    why=$(sudo -n true 2>&1) ||
      cannot "${why:-sudo refused} (standard input is not a terminal, so no password is asked for)"
    as_root=(sudo -n)
  fi
fi
command -v apt-get >/dev/null || cannot "apt-get is not installed"

echo "$me: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
# Another installation may hold the package database for a while.
wait_for_lock=(-o DPkg::Lock::Timeout=300)
# A failed update may leave older package indexes that still serve.
"${as_root[@]}" apt-get "${wait_for_lock[@]}" update -qq || true
"${as_root[@]}" apt-get "${wait_for_lock[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null ||
  cannot "apt-get failed (its messages are above)"
