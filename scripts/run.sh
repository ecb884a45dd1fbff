#!/usr/bin/env bash
# Builds the program (the `default` preset: GCC, Release, in build/default)
# when it is missing or out of date, and starts it on this terminal.
# Installs only the build's packages (scripts/packages-build.txt), and only
# when the build needs them and they are missing; once the program is built
# it never asks apt. Prints nothing of its own: the build's messages appear
# only when it fails.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir="$top/build/default"
program="$dir/app/laplace"

have_tools() {
  command -v cmake >/dev/null && command -v ninja >/dev/null && command -v g++ >/dev/null
}

if have_tools || [ ! -x "$program" ]; then
  have_tools || "$top/scripts/install-deps.sh" "$top/scripts/packages-build.txt" </dev/null >&2
  log="$dir.log"
  mkdir -p "$top/build"
  if ! (cd "$top" && { [ -f "$dir/build.ninja" ] || cmake --preset default; } &&
        cmake --build --preset default) </dev/null >"$log" 2>&1; then
    cat "$log" >&2
    echo "run.sh: the build failed (the messages above are in $log)" >&2
    exit 1
  fi
fi
exec "$program"
