#!/usr/bin/env bash
# Builds the program (the `default` preset: GCC, Release, in build/default)
# when it is missing or out of date, and starts it on this terminal.
# Before the build's first configure, makes sure of the packages of
# scripts/packages-build.txt (one dpkg-query; apt-get only for those
# missing); once the program is built it never asks dpkg or apt. When they
# cannot be installed and the configure fails for want of nlohmann-json,
# builds the program without laplace-view. Prints nothing of its own but
# that: the build's messages appear only when it fails, the installer's only
# when it installs or cannot.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir="$top/build/default"
program="$dir/app/laplace"

have_tools() {
  command -v cmake >/dev/null && command -v ninja >/dev/null && command -v g++ >/dev/null
}

# The build's messages go to its log, shown only when it fails.
log="$dir.log"
build() {
  mkdir -p "$top/build"
  (cd "$top" && { [ -f "$dir/build.ninja" ] || cmake --preset default "$@"; } &&
    cmake --build --preset default) </dev/null >"$log" 2>&1
}

if have_tools || [ ! -x "$program" ]; then
  installed=1
  if [ ! -f "$dir/build.ninja" ] || ! have_tools; then
    # Standard input stays the program's: the installer reads none of it.
    "$top/scripts/install-deps.sh" "$top/scripts/packages-build.txt" >&2 || installed=0
    have_tools || exit 1
  fi
  if ! build; then
    # A configure that failed for want of nlohmann-json: the program alone.
    if [ $installed = 1 ] || [ -f "$dir/build.ninja" ] || ! build -DLAPLACE_VIEW=OFF; then
      cat "$log" >&2
      echo "run.sh: the build failed (the messages above are in $log)" >&2
      exit 1
    fi
    echo "run.sh: the program is built without laplace-view" >&2
  fi
fi
exec "$program"
