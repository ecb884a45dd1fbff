#!/usr/bin/env bash
# laplace-view on long runs, each output written as the transcript is read:
#
#  1. time: `laplace-view --csv` of a 100,000-layer transcript (80 MB) against
#     awk 'NF==4{print $1","$2","$3","$4}' on the same file, side by side in
#     turns (bench/runner.c), both writing their rows to a file;
#  2. peak memory (the process's own VmHWM at exit, bench/peak.c) and wall
#     time of every output at the default --frames, of the 100,000-layer
#     transcript, of a 1,000,000-layer one (800 MB) and of a run of 100
#     passes of 2,500 layers each (the menu's B, again and again): the page,
#     --json, --csv and --svg without the answers, and with them (--answers)
#     the page (the flow and the explanations of every frame kept), --json
#     (the flow's velocities), --explanations and --svg --arrows --contours.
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
  printf "$2" >"$work/$1.answers"
  [ -s "$work/$1.txt" ] || "$laplace" <"$work/$1.answers" >"$work/$1.txt"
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

say "peak resident set at the default --frames, KiB (VmHWM at exit), and wall time, s"
transcripts=(layers-100000 layers-1000000 passes-100)
printf '| output | %s |\n|---|---|---|---|\n' "$(IFS='|'; echo "${transcripts[*]}" | sed 's/|/ | /g')" |
  tee "$work/memory.md"
forms=(page --json --csv --svg "page --answers" "--json --answers" "--explanations --answers"
       "--svg --arrows --contours --answers")
for form in "${forms[@]}"; do
  row="| \`$form\`"
  for t in "${transcripts[@]}"; do
    args=("$view")
    for word in $form; do
      case $word in
        page) ;;
        --answers) args+=("--answers=$work/$t.answers") ;;
        *) args+=("$word") ;;
      esac
    done
    args+=("$work/$t.txt" "$work/out")
    start=$(date +%s.%N)
    "$work/peak" "${args[@]}" </dev/null 2>"$work/peak.txt" >/dev/null
    seconds=$(echo "$(date +%s.%N) - $start" | bc)
    row+=" | $(awk '/^VmHWM/ {print $2}' "$work/peak.txt"), $(printf '%.2f' "$seconds")"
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
