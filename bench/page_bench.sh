#!/usr/bin/env bash
# How the browser page bears a long run: 100,000 layers of the worked example
# in laplace.html (headless Chromium, driven by web/tests/drive_page.js), RUNS
# times. Reports the slowest answer of the page to a poll while the program
# ran, the longest stall of its own 10 ms timer, its JavaScript heap at the
# end and its WebAssembly memory (the program and laplace-view's reader; it
# only grows, so this is its peak), each as median, min and max, beside the
# figures the page is meant to keep (2 s, 2 s, 150 MiB, 150 MiB). The test
# suite checks that the page never hangs and that what it holds does not grow
# with the run (web/tests/drive_page.js, here too); these figures depend on
# the machine's load and are judged here.
#
# usage: bench/page_bench.sh [BUILD_DIR]   (a build configured with -DLAPLACE_WEB=ON;
#        default build/bench-web, configured and built here)
# Environment: RUNS (default 5).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
RUNS=${RUNS:-5}
build=${1:-"$top/build/bench-web"}
work="$top/build/bench-page"
mkdir -p "$work"

page="$build/web/wasm/web/wasm/laplace.html"
if [ ! -f "$page" ]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLAPLACE_WEB=ON -DLAPLACE_TESTS=OFF \
    </dev/null >"$work/configure.log" 2>&1 || { cat "$work/configure.log" >&2; exit 1; }
  cmake --build "$build" -j 2 --target laplace laplace-web </dev/null >"$work/build.log" 2>&1 ||
    { tail -40 "$work/build.log" >&2; exit 1; }
fi
laplace="$build/app/laplace"

# The answers, and the native transcript's head (the set-up's reports) and
# tail (the last layer), cut at line ends, as the page's long check takes them.
printf '1 1\n0\n0\n0\n100\nY\nY\n100000\nD\n' >"$work/answers.txt"
"$laplace" <"$work/answers.txt" >"$work/full.txt"
python3 - "$work/full.txt" "$work/transcript.txt" <<'EOF'
import sys
out = open(sys.argv[1], 'rb').read()
head_end = out.find(b'\r\n', 8000) + 2
tail_start = out.find(b'\r\n', len(out) - 8000) + 2
open(sys.argv[2], 'wb').write(out[:head_end] + out[tail_start:])
EOF
rm -f "$work/full.txt"

: >"$work/runs.jsonl"
for run in $(seq "$RUNS"); do
  node "$top/web/tests/drive_page.js" long "$page" "$work/answers.txt" "$work/transcript.txt" 1400 \
    >>"$work/runs.jsonl" || { echo "run $run: the page's long check failed" >&2; exit 1; }
done

python3 - "$work/runs.jsonl" <<'EOF'
import json, statistics, sys
runs = [json.loads(line) for line in open(sys.argv[1])]
for key, unit, scale, meant in (("slowestAnswerMs", "ms", 1, 2000), ("longestTimerGapMs", "ms", 1, 2000),
                                ("heapBytes", "MiB", 1 / 1048576, 150), ("wasmBytes", "MiB", 1 / 1048576, 150)):
    values = [r[key] * scale for r in runs]
    median = statistics.median(values)
    print(f"{key}: median {median:.1f} {unit}, min {min(values):.1f}, max {max(values):.1f} "
          f"(meant to stay below {meant} {unit}{'' if max(values) < meant else '; EXCEEDED'})")
print(f"seconds per run: median {statistics.median(r['seconds'] for r in runs):.1f}")
EOF
