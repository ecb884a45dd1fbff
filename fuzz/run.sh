#!/usr/bin/env bash
# Builds the fuzz targets (the `fuzz` preset: Clang, libFuzzer, in
# build/fuzz) and runs each as its test, one after another on one core, for
# the given number of seconds (default: an hour each):
#
#   fuzz/run.sh [seconds-per-target] [target ...]
#
# Targets: those of fuzz/CMakeLists.txt (all by default), by name
# (dialogue, real_editing, ...). Each run starts from fuzz/corpus/<target>;
# new inputs go to build/fuzz/fuzz/corpus/<target>, crashes to
# build/fuzz/fuzz/artifacts/. A found crash fails the script after the
# remaining targets have run.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-3600}
[ $# -gt 0 ] && shift
filter=()
[ $# -gt 0 ] && filter=(-R "^fuzz\.($(IFS='|'; echo "$*"))$")
cd "$top"
cmake --preset fuzz -DLAPLACE_FUZZ_SECONDS="$seconds" </dev/null >/dev/null
cmake --build --preset fuzz </dev/null >/dev/null
ctest --preset fuzz -j 1 "${filter[@]}" </dev/null
