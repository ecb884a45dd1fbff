#!/usr/bin/env bash
# The cost of a record, counted rather than timed: callgrind's user-space
# instruction count of the 1000-layer session (dx 0.1, dy 0.3; boundary values
# 0, 0, 0, 100; Y, Y; 1000 layers; D) in a Release build, per record and per
# function, and the size of the program's initialised data (.data), which
# the executable carries and start-up maps, against its zero-initialised
# data (.bss), which costs nothing until it is touched.
#
# Usage: bench/instructions.sh [laplace]   (default: builds build/bench-release)
# Environment: TOP (functions listed, default 12). Output to standard output;
# scratch files in build/bench-instructions.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work="$top/build/bench-instructions"
mkdir -p "$work"
laplace=${1:-}
if [ -z "$laplace" ]; then
  build="$top/build/bench-release"
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLAPLACE_TESTS=OFF \
    -DLAPLACE_WERROR=ON </dev/null >"$work/configure.log" 2>&1 || { cat "$work/configure.log" >&2; exit 1; }
  cmake --build "$build" -j 2 --target laplace </dev/null >"$work/build.log" 2>&1 ||
    { tail -40 "$work/build.log" >&2; exit 1; }
  laplace="$build/app/laplace"
fi
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; }

printf '0.1 0.3\n0\n0\n0\n100\nY\nY\n1000\nD\n' >"$work/layers-1000.in"
"$laplace" <"$work/layers-1000.in" >"$work/layers-1000.out"
records=$(tr -cd '\n' <"$work/layers-1000.out" | wc -c)

valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$laplace" \
  <"$work/layers-1000.in" >/dev/null 2>"$work/callgrind.txt"
total=$(awk '/Collected :/ {print $NF}' "$work/callgrind.txt")
printf 'instructions, 1000 layers: %s for %s records, %.0f a record\n' \
  "$total" "$records" "$(awk "BEGIN {print $total / $records}")"
echo
printf '%14s %10s  %s\n' "instructions" "a record" "function (its own, callees apart)"
callgrind_annotate --threshold=100 "$work/callgrind.out" 2>/dev/null |
  awk -v n="${TOP:-12}" -v r="$records" '
    /^ *[0-9,]+ +\(/ && !/PROGRAM TOTALS/ && shown < n {
      count = $1; gsub(",", "", count)
      name = $0; sub(/^ *[0-9,]+ +\([^)]*\) +/, "", name); sub(/ \[.*$/, "", name)
      sub(/^[^:]*:/, "", name); gsub(/\(anonymous namespace\)/, "{anonymous}", name); sub(/\(.*$/, "", name)
      printf "%14s %10.1f  %s\n", $1, count / r, name; ++shown
    }'
echo
size -A "$laplace" | awk '$1 == ".data" || $1 == ".bss" || $1 == ".tdata" || $1 == ".tbss" {
  printf "%-6s %8d bytes\n", $1, $2 }'
