#!/usr/bin/env bash
# laplace-view on long runs, each output written as the transcript is read:
#
#  1. time: `laplace-view --csv` of a 100,000-layer transcript (80 MB) against
#     awk 'NF==4{print $1","$2","$3","$4}' on the same file, side by side in
#     turns (bench/runner.c), both writing their rows to a file;
#  2. peak memory (the process's own VmHWM at exit, bench/peak.c) of every
#     output at the default --frames: the page, --json, --csv and --svg, of a
#     1,000,000-layer transcript (800 MB) and of a run of 100 passes of 2,500
#     layers each (the menu's B, again and again).
#
# Environment: RUNS (interleaved runs, default 11), CC. Scratch files (about
# 1.1 GB of transcripts) and the summary go to build/bench-view.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
RUNS=${RUNS:-11}
CC=${CC:-cc}
work="$top/build/bench-view"
mkdir -p "$work"
summary="$work/summary.md"

say() { printf '\n== %s\n' "$*"; }

say "builds"
build="$top/build/bench"
(cd "$top" && cmake --preset bench) </dev/null >"$work/configure.log" 2>&1 || { cat "$work/configure.log" >&2; exit 1; }
cmake --build "$build" -j 2 --target laplace laplace-view </dev/null >"$work/build.log" 2>&1 ||
  { tail -40 "$work/build.log" >&2; exit 1; }
for c in runner peak; do "$CC" -O2 -std=c11 -Wall -Wextra -Werror -o "$work/$c" "$top/bench/$c.c"; done
laplace="$build/app/laplace"
view="$build/viewer/laplace-view"

say "transcripts"
make_run() {  # NAME ANSWERS
  [ -s "$work/$1.txt" ] || printf "$2" | "$laplace" >"$work/$1.txt"
  printf '%s: %s bytes\n' "$1" "$(stat -c %s "$work/$1.txt")"
}
make_run layers-100000 '1 1\n0\n0\n0\n100\nY\nY\n100000\nD\n'
make_run layers-1000000 '1 1\n0\n0\n0\n100\nY\nY\n1000000\nD\n'
passes='1 1\n0\n0\n0\n100\nY\nY\n2500\n'
for _ in $(seq 99); do passes+='B\n2500\n'; done
make_run passes-100 "${passes}D\n"

say "--csv of 100,000 layers against awk ($RUNS runs, microseconds a run: median, min, max)"
"$work/runner" "$RUNS" 1 \
  -- awk /dev/null "$work/awk.csv" /usr/bin/awk 'NF==4{print $1","$2","$3","$4}' "$work/layers-100000.txt" \
  -- laplace-view /dev/null "$work/view.csv" "$view" --csv "$work/layers-100000.txt" | tee "$work/time.txt"
[ "$(wc -l <"$work/view.csv")" -eq $((1 + 100000 * 15)) ] || { echo "the CSV does not hold every layer" >&2; exit 1; }

say "peak resident set at the default --frames, KiB (VmHWM at exit)"
printf '| transcript | page | --json | --csv | --svg |\n|---|---|---|---|---|\n' | tee "$work/memory.md"
for t in layers-100000 layers-1000000 passes-100; do
  row="| $t"
  for form in page --json --csv --svg; do
    args=("$view")
    [ "$form" != page ] && args+=("$form")
    args+=("$work/$t.txt" "$work/out")
    "$work/peak" "${args[@]}" </dev/null 2>"$work/peak.txt" >/dev/null
    row+=" | $(awk '/^VmHWM/ {print $2}' "$work/peak.txt")"
  done
  echo "$row |" | tee -a "$work/memory.md"
done

{
  echo "# laplace-view on long runs"
  echo
  echo '```'
  cat "$work/time.txt"
  echo '```'
  echo
  cat "$work/memory.md"
} >"$summary"
echo
echo "summary: ${summary#"$top"/}"
