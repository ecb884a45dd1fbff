#!/usr/bin/env bash
# Speed and memory of laplace, measured side by side against the least that
# the system allows:
#
#  1. the micro-benchmarks (real editing, the conversions of typed answers,
#     the layout of a point record);
#  2. a 1000-layer session with standard output to a file and to /dev/null,
#     against bench/floor.c, which writes the same bytes with one write(2)
#     per record and computes nothing; the writes per record (strace) and the
#     peak resident set (/usr/bin/time -v, and the process's own VmHWM read
#     by bench/peak.c) of both;
#  3. the start-up cost: a session that ends at the first continue prompt,
#     against an empty C program;
#  4. scaling: 1,000, 10,000 and 100,000 layers, time and peak memory;
#  5. user-space instruction counts (callgrind), which do not depend on the
#     load of the machine: the whole program, and per record and per
#     function with the size of the initialised data (bench/instructions.sh).
#
# The program is measured as the project builds and ships it (the C++
# run-time linked in, the C library shared), against a floor and an empty
# program linked the same way.
#
# Environment: RUNS (interleaved runs per comparison, default 31), STARTS
# (starts per run in the start-up comparison, default 20), REPS (repetitions
# of each micro-benchmark, default 9), CXX and CC (compilers), SKIP_MICRO=1,
# SKIP_CALLGRIND=1. Scratch files and the summary go to build/bench-run.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
RUNS=${RUNS:-31}
STARTS=${STARTS:-20}
REPS=${REPS:-9}
CC=${CC:-cc}
jobs=2
work="$top/build/bench-run"
mkdir -p "$work"
summary="$work/summary.md"
tsv="$work/runner.tsv"
: >"$tsv"

"$top/scripts/install-deps.sh" "$top/scripts/packages.txt" "$top/scripts/packages-bench.txt" >&2

say() { printf '\n== %s\n' "$*"; }
calc() { awk "BEGIN {printf \"%.6f\", $1}"; }
# median, min and max of the numbers on standard input, one a line
spread() { sort -n | awk '{v[NR]=$1} END {m = NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2; printf "%s %s %s\n", m, v[1], v[NR]}'; }
# a figure of the runner for a command: 2-4 time median/min/max, 5-7 ratio median/min/max
figure() { awk -F'\t' -v n="$1" -v f="$2" '$1==n {v=$f} END {print v}' "$tsv"; }

# --- builds -------------------------------------------------------------------
say "builds"
build="$top/build/bench"
cmake_args=()
[ -n "${CXX:-}" ] && cmake_args+=(-DCMAKE_CXX_COMPILER="$CXX")
(cd "$top" && cmake --preset bench "${cmake_args[@]}") </dev/null >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log" >&2; exit 1; }
cmake --build "$build" -j "$jobs" --target laplace laplace_bench </dev/null >"$work/build.log" 2>&1 ||
  { tail -40 "$work/build.log" >&2; exit 1; }
laplace="$build/app/laplace"
micro="$build/bench/laplace_bench"

c_flags=(-O2 -std=c11 -Wall -Wextra -Werror)
for c in runner peak floor empty; do "$CC" "${c_flags[@]}" -o "$work/$c" "$top/bench/$c.c"; done
runner="$work/runner"
floor="$work/floor"
empty="$work/empty"
printf '%s: %s bytes; shared libraries: %s\n' "${laplace#"$top"/}" "$(stat -c %s "$laplace")" \
  "$(ldd "$laplace" | awk '/=>/ {printf "%s ", $1}')"

# --- sessions -------------------------------------------------------------------
# dx 0.1, dy 0.3; lower, right and left 0, upper 100; Y, Y; the count; D.
for n in 1000 10000 100000; do
  printf '0.1 0.3\n0\n0\n0\n100\nY\nY\n%s\nD\n' "$n" >"$work/layers-$n.in"
done
# Ends at the first continue prompt.
printf '1 1\n0\n0\n0\n100\nn\n' >"$work/short.in"

# The record stream the floor writes is the program's own output; the floor
# must print exactly those bytes.
for n in 1000 10000 100000; do
  "$laplace" <"$work/layers-$n.in" >"$work/layers-$n.stream"
  "$floor" "$work/layers-$n.stream" </dev/null | cmp -s - "$work/layers-$n.stream" ||
    { echo "the floor prints other bytes for $n layers" >&2; exit 1; }
done
stream="$work/layers-1000.stream"
in1000="$work/layers-1000.in"
records=$(tr -cd '\n' <"$stream" | wc -c)

# --- 1. micro-benchmarks ---------------------------------------------------------
if [ "${SKIP_MICRO:-0}" != 1 ]; then
  say "micro-benchmarks ($REPS repetitions each, randomly interleaved; ns per call)"
  "$micro" --benchmark_repetitions="$REPS" --benchmark_min_time=0.1 \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_time_unit=ns --benchmark_color=false 2>/dev/null >"$work/micro-full.txt"
  # Rows "name_median  12.3 ns  12.2 ns  reps  counters...": the wall time.
  awk '$3 == "ns" && match($1, /_(median|min|max)$/) {
      base=substr($1, 1, RSTART-1); kind=substr($1, RSTART+1)
      if (!(base in seen)) { seen[base]=1; order[++n]=base }
      t[base, kind]=$2
    }
    END {
      printf "%-42s %9s %9s %9s\n", "benchmark", "median", "min", "max"
      for (i=1; i<=n; i++) { b=order[i]; printf "%-42s %9.1f %9.1f %9.1f\n", b, t[b,"median"], t[b,"min"], t[b,"max"] }
    }' "$work/micro-full.txt" | (read -r h; echo "$h"; sort) | tee "$work/micro.txt"
  awk '$1 ~ /_median$/ && /writes_per_record=/ {
      for (i = 1; i <= NF; i++) if ($i ~ /^writes_per_record=/) printf "%s: %s\n", substr($1, 1, length($1) - 7), $i
    }' "$work/micro-full.txt"
fi

# --- 2. the 1000-layer session ------------------------------------------------------
say "1000-layer session against the floor ($RUNS interleaved runs; us per session)"
RUNNER_TSV="$tsv" "$runner" "$RUNS" 1 \
  -- floor-file "$in1000" "$work/floor.out" "$floor" "$stream" \
  -- laplace-file "$in1000" "$work/laplace.out" "$laplace" \
  -- floor-null "$in1000" /dev/null "$floor" "$stream" \
  -- laplace-null "$in1000" /dev/null "$laplace"

say "writes per record, 1000-layer session ($records records)"
write_sizes() { # program [args]: the size of each write to standard output, in order
  strace -f -e trace=write -e signal=none -o "$work/strace.log" "$@" <"$in1000" >/dev/null
  awk '/write\(1,/ {print $NF}' "$work/strace.log"
}
write_sizes "$floor" "$stream" >"$work/writes-floor.txt"
write_sizes "$laplace" >"$work/writes-laplace.txt"
writes_floor=$(wc -l <"$work/writes-floor.txt")
writes=$(wc -l <"$work/writes-laplace.txt")
if cmp -s "$work/writes-laplace.txt" "$work/writes-floor.txt"; then same="the floor's, size for size"
else same="DIFFERENT from the floor's"; fi
printf 'laplace: %s writes for %s records (%.5f per record), %s; floor: %s writes\n' \
  "$writes" "$records" "$(calc "$writes / $records")" "$same" "$writes_floor"
echo "(the one write beyond the record count is the last record's line end, written at exit)"

say "peak resident set, KiB ($RUNS runs; median, min, max)"
echo "time: /usr/bin/time -v \"Maximum resident set size\"; own: the process's VmHWM at exit (bench/peak.c)"
rss_names=(laplace-file laplace-null floor empty)
rss_command() { # name: sets cmd and out
  out=/dev/null
  case $1 in
    laplace-file) cmd=("$laplace"); out="$work/rss.out" ;;
    laplace-null) cmd=("$laplace") ;;
    floor) cmd=("$floor" "$stream") ;;
    empty) cmd=("$empty") ;;
  esac
}
for name in "${rss_names[@]}"; do : >"$work/rss-time-$name"; : >"$work/rss-own-$name"; done
for ((r = 0; r < RUNS; r++)); do
  for name in "${rss_names[@]}"; do
    rss_command "$name"
    /usr/bin/time -v "${cmd[@]}" <"$in1000" >"$out" 2>"$work/time.txt"
    awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt" >>"$work/rss-time-$name"
    "$work/peak" "${cmd[@]}" <"$in1000" >"$out" 2>"$work/peak.txt"
    awk '/^VmHWM/ {print $2}' "$work/peak.txt" >>"$work/rss-own-$name"
  done
done
printf '%-24s %22s %22s\n' "program (1000 layers)" "time: median min max" "own: median min max"
for name in "${rss_names[@]}"; do
  printf '%-24s %22s %22s\n' "$name" "$(spread <"$work/rss-time-$name")" "$(spread <"$work/rss-own-$name")"
done

# --- 3. start-up -----------------------------------------------------------------------
say "start-up to exit of a short session against an empty C program ($RUNS runs of $STARTS starts; us per start)"
RUNNER_TSV="$tsv" "$runner" "$RUNS" "$STARTS" \
  -- empty "$work/short.in" /dev/null "$empty" \
  -- laplace-short "$work/short.in" /dev/null "$laplace"

# --- 4. scaling ----------------------------------------------------------------------
say "scaling: layers against time and peak memory (output to /dev/null)"
for n in 1000 10000 100000; do
  runs=$RUNS
  [ "$n" -ge 10000 ] && runs=$(((RUNS + 2) / 3))
  [ "$n" -ge 100000 ] && runs=$(((RUNS + 5) / 6))
  [ "$runs" -lt 3 ] && runs=3
  echo "-- $n layers ($runs runs)"
  RUNNER_TSV="$tsv" "$runner" "$runs" 1 \
    -- "floor-$n" "$work/layers-$n.in" /dev/null "$floor" "$work/layers-$n.stream" \
    -- "laplace-$n" "$work/layers-$n.in" /dev/null "$laplace"
  : >"$work/scale-time-$n"; : >"$work/scale-own-$n"
  for ((r = 0; r < 3; r++)); do
    /usr/bin/time -v "$laplace" <"$work/layers-$n.in" >/dev/null 2>"$work/time.txt"
    awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt" >>"$work/scale-time-$n"
    "$work/peak" "$laplace" <"$work/layers-$n.in" >/dev/null 2>"$work/peak.txt"
    awk '/^VmHWM/ {print $2}' "$work/peak.txt" >>"$work/scale-own-$n"
  done
done
echo
printf '%8s %13s %10s %9s %18s %18s\n' "layers" "median us" "us/layer" "to floor" "time KiB (median)" "own KiB (median)"
for n in 1000 10000 100000; do
  t=$(figure "laplace-$n" 2)
  printf '%8s %13s %10.3f %9s %18s %18s\n' "$n" "$t" "$(calc "$t / $n")" "$(figure "laplace-$n" 5)" \
    "$(spread <"$work/scale-time-$n" | cut -d' ' -f1)" "$(spread <"$work/scale-own-$n" | cut -d' ' -f1)"
done

# --- 5. instruction counts ---------------------------------------------------------------
if [ "${SKIP_CALLGRIND:-0}" != 1 ] && command -v valgrind >/dev/null; then
  say "user-space instructions (callgrind; repeatable)"
  printf '%-18s %16s %12s %18s\n' "program" "1000 layers" "per record" "short session"
  instructions() { # input program [args]
    local in=$1; shift
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" <"$in" >/dev/null 2>"$work/callgrind.txt"
    awk '/Collected :/ {print $NF}' "$work/callgrind.txt"
  }
  for p in laplace floor empty; do
    case $p in
      laplace) cmd=("$laplace") ;;
      floor) cmd=("$floor" "$stream") ;;
      empty) cmd=("$empty") ;;
    esac
    i=$(instructions "$in1000" "${cmd[@]}")
    short=-
    [ "$p" != floor ] && short=$(instructions "$work/short.in" "${cmd[@]}")
    printf '%-18s %16s %12.0f %18s\n' "$p" "$i" "$(calc "$i / $records")" "$short"
  done
  echo
  "$top/bench/instructions.sh" "$laplace" | tee "$work/instructions.txt"
fi

# --- summary ------------------------------------------------------------------------------
say "targets"
verdict() { if awk "BEGIN {exit !($1)}"; then echo met; else echo MISSED; fi; }
ratio_row() { # label command target
  local m lo hi
  m=$(figure "$2" 5); lo=$(figure "$2" 6); hi=$(figure "$2" 7)
  printf '| %s | %s | %s | %s | at most %s | %s |\n' "$1" "$m" "$lo" "$hi" "$3" "$(verdict "$m <= $3")"
}
{
  echo "| measure | median | min | max | target | |"
  echo "| --- | ---: | ---: | ---: | --- | --- |"
  ratio_row "1000 layers to a file, time to the floor's" laplace-file 1.15
  ratio_row "1000 layers to /dev/null, time to the floor's" laplace-null 1.15
  printf '| writes per record (%s writes, %s records) | %.5f | | | at most 1, as the floor (%s writes) | %s |\n' \
    "$writes" "$records" "$(calc "$writes / $records")" "$writes_floor" \
    "$([ "$same" = "the floor's, size for size" ] && echo "met: the floor's writes" || echo MISSED)"
  if [ -s "$work/micro.txt" ]; then
    for b in edit_real_random edit_real_grid; do
      read -r _ m lo hi < <(awk -v b="$b" '$1==b' "$work/micro.txt")
      printf '| %s, ns per value | %s | %s | %s | at most 100 | %s |\n' "$b" "$m" "$lo" "$hi" "$(verdict "$m <= 100")"
    done
    for b in convert_real_text/0.25 convert_real_text/0.1 convert_real_text/1.5D0 convert_real_text/100; do
      read -r _ m lo hi < <(awk -v b="$b" '$1==b' "$work/micro.txt")
      printf '| %s, ns | %s | %s | %s | at most 60 | %s |\n' "$b" "$m" "$lo" "$hi" "$(verdict "$m <= 60")"
    done
  fi
  ratio_row "start-up to exit of a short session, time to an empty C program's" laplace-short 1.10
  if [ -s "$work/instructions.txt" ]; then
    per=$(awk '/^instructions, 1000 layers:/ {print $4}' "$work/instructions.txt")
    printf '| instructions, 1000 layers (callgrind) | %s | | | at most 7,500,000 | %s |\n' "$per" \
      "$(verdict "$(echo "$per" | tr -d ,) <= 7500000")"
    data=$(awk '$1 == ".data" {print $2}' "$work/instructions.txt")
    printf '| initialised data (.data), bytes | %s | | | | |\n' "$data"
  fi
  for kind in time own; do
    read -r m lo hi < <(spread <"$work/rss-$kind-laplace-file")
    label="/usr/bin/time -v"; [ $kind = own ] && label="VmHWM"
    printf '| peak resident set, 1000 layers to a file (%s), KiB | %s | %s | %s | at most 1638 (1.6 MiB) | %s |\n' \
      "$label" "$m" "$lo" "$hi" "$(verdict "$m <= 1638")"
  done
} | tee "$summary"
echo
echo "(scratch files in ${work#"$top"/}; this table in ${summary#"$top"/})"
