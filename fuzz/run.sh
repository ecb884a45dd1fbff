#!/usr/bin/env bash
# Builds the fuzz targets (the `fuzz` preset: Clang, libFuzzer) and runs each
# as its test (fuzz/CMakeLists.txt), each on a core of its own, as many at
# once as the machine has cores, for the given number of seconds (default:
# an hour each):
#
#   fuzz/run.sh [seconds-per-target] [target ...]
#
# Targets: those of fuzz/CMakeLists.txt (all by default), by name
# (dialogue, transcript_reader, ...). The build is in <dir>: build/fuzz, or
# LAPLACE_FUZZ_DIR. Each run starts from fuzz/corpus/<target>; new inputs go
# to <dir>/fuzz/corpus/<target>, crashes to <dir>/fuzz/artifacts/. A found
# crash fails the script after the remaining targets have run.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-3600}
[ $# -gt 0 ] && shift
filter=()
[ $# -gt 0 ] && filter=(-R "^fuzz\.($(IFS='|'; echo "$*"))$")
dir=${LAPLACE_FUZZ_DIR:-$top/build/fuzz}

start=$SECONDS
(cd "$top" && cmake --preset fuzz -B "$dir" -DLAPLACE_FUZZ_SECONDS="$seconds") </dev/null >/dev/null
cmake --build "$dir" --target laplace_fuzzers -j 2 </dev/null >/dev/null
echo "fuzz targets built in $((SECONDS - start)) s"
status=0
ctest --test-dir "$dir" -L fuzz -j "$(nproc)" --output-on-failure "${filter[@]}" </dev/null || status=$?
# What each target did: its executions and its last coverage.
awk '/^[0-9]+\/[0-9]+ Test: fuzz\./ { name = substr($3, 6); runs = "?"; cov = "no coverage line" }
     /^stat::number_of_executed_units:/ { runs = $2 }
     /^#[0-9]+/ && match($0, /cov: [0-9]+ ft: [0-9]+/) { cov = substr($0, RSTART, RLENGTH) }
     /^Test time =/ && name != "" { print name ": " runs " executions, " cov; name = "" }' \
  "$dir/Testing/Temporary/LastTest.log"
echo "fuzzing done in $((SECONDS - start)) s"
exit "$status"
