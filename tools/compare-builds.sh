#!/usr/bin/env bash
# Builds the program eight ways (GCC and Clang for x86-64 and for aarch64;
# GCC for i686 with SSE2 arithmetic, for big-endian s390x and for riscv64;
# MinGW-w64 GCC for Windows x86-64), runs every scripted session of
# tests/sessions through each build (the emulated ones under qemu-user, the
# Windows one under Wine; i686 runs directly when the kernel can, else under
# qemu-i386), and fails unless standard output, standard error and the exit
# status are identical byte for byte, naming the session and the builds.
#
# It also fails unless the solver, the console I/O and the run-time are
# compiled with -ffp-contract=off and their object files hold no fused
# multiply-add instruction: those round once where the program must round
# twice.
#
# Usage: tools/compare-builds.sh [--suite BUILD]... [--except BUILD]...
#   --suite BUILD: BUILD is gcc-x86_64, clang-x86_64, gcc-aarch64,
#     clang-aarch64 or all (of these four): also builds that build's test
#     suite and runs it (under the emulator for aarch64). The other builds
#     make the program alone.
#   --except BUILD: leaves that build out of the comparison (never the
#     reference, gcc-x86_64).
#
# Builds go to build/cross-<BUILD>, GoogleTest for aarch64 to
# build/cross-googletest-aarch64, the session outputs to build/cross-sessions,
# Wine's prefix to build/cross-mingw-x86_64/wineprefix.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
builds=(gcc-x86_64 clang-x86_64 gcc-aarch64 clang-aarch64 gcc-i686 gcc-s390x gcc-riscv64 mingw-x86_64)
suite_builds=(gcc-x86_64 clang-x86_64 gcc-aarch64 clang-aarch64)
reference=gcc-x86_64
jobs=2
qemu=(qemu-aarch64 -L /usr/aarch64-linux-gnu)
aarch64_toolchain="$top/cmake/aarch64-linux-gnu.cmake"

declare -A suite=()
declare -A excepted=()
while [ $# -gt 0 ]; do
  case "$1" in
    --suite)
      [ $# -ge 2 ] || { echo "--suite needs a build name" >&2; exit 2; }
      if [ "$2" = all ]; then
        for b in "${suite_builds[@]}"; do suite[$b]=1; done
      elif [[ " ${suite_builds[*]} " == *" $2 "* ]]; then
        suite[$2]=1
      else
        echo "no test suite for build: $2 (one of: ${suite_builds[*]} all)" >&2
        exit 2
      fi
      shift 2 ;;
    --except)
      [ $# -ge 2 ] || { echo "--except needs a build name" >&2; exit 2; }
      if [ "$2" = "$reference" ] || [[ " ${builds[*]} " != *" $2 "* ]]; then
        echo "cannot leave out: $2 (one of: ${builds[*]}, not $reference)" >&2
        exit 2
      fi
      excepted[$2]=1
      shift 2 ;;
    -h|--help) sed -n '2,25p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
if [ ${#excepted[@]} -gt 0 ]; then
  kept=()
  for b in "${builds[@]}"; do [ -n "${excepted[$b]:-}" ] || kept+=("$b"); done
  builds=("${kept[@]}")
  echo "-- left out of the comparison: ${!excepted[*]}"
fi

"$top/scripts/install-deps.sh" </dev/null

# Runs a command with its output in a log, shown only if it fails.
quietly() {
  local log
  log=$(mktemp)
  if ! "$@" </dev/null >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    echo "FAIL: $*" >&2
    exit 1
  fi
  rm -f "$log"
}

dir_of() { echo "$top/build/cross-$1"; }
arch_of() { echo "${1#*-}"; }
compiler_of() {
  case "$1" in
    gcc-x86_64) echo g++ ;;
    gcc-*) echo "$(arch_of "$1")-linux-gnu-g++" ;;
    mingw-x86_64) echo x86_64-w64-mingw32-g++-posix ;;
    clang-*) echo clang++ ;;  # the toolchain file gives it the target
  esac
}
# The toolchain file of a cross build (none for the native ones).
toolchain_of() {
  case "$1" in
    gcc-x86_64|clang-x86_64) ;;
    mingw-x86_64) echo "$top/cmake/x86_64-w64-mingw32.cmake" ;;
    *) echo "$top/cmake/$(arch_of "$1")-linux-gnu.cmake" ;;
  esac
}
# The instruction set of a build, for the disassembly check.
isa_of() {
  case "$1" in
    mingw-x86_64) echo x86_64 ;;
    gcc-i686) echo i686 ;;
    *) arch_of "$1" ;;
  esac
}
# The object-file and program names of a build.
object_suffix() { case "$1" in mingw-*) echo .obj ;; *) echo .o ;; esac; }
program_of() { case "$1" in mingw-*) echo app/laplace.exe ;; *) echo app/laplace ;; esac; }

wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine || echo wine64)
wineserver=/usr/lib/wine/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver || echo wineserver)
export WINEDEBUG=-all
export WINEPREFIX="$top/build/cross-mingw-x86_64/wineprefix"

# Wine makes its prefix at the first start and says so on standard error;
# that happens here, once, before any session runs.
prepare_wine() {
  quietly "$wine" wineboot --init
  "$wineserver" -w
}

# An i686 program runs directly on an x86-64 kernel that has 32-bit
# support, else under qemu-i386.
i686_runner=()
choose_i686_runner() {
  local status=0
  "$(dir_of gcc-i686)/app/laplace" </dev/null >/dev/null 2>&1 || status=$?
  if [ $status -ge 126 ] && [ $status -le 127 ]; then
    i686_runner=(qemu-i386)
  else
    i686_runner=()
  fi
}

# The command that runs a build's program.
runner_of() {
  case "$1" in
    *-aarch64) printf '%s\n' "${qemu[@]}" ;;
    gcc-s390x) printf '%s\n' qemu-s390x -L /usr/s390x-linux-gnu ;;
    gcc-riscv64) printf '%s\n' qemu-riscv64 -L /usr/riscv64-linux-gnu ;;
    gcc-i686) [ ${#i686_runner[@]} -eq 0 ] || printf '%s\n' "${i686_runner[@]}" ;;
    mingw-x86_64) printf '%s\n' "$wine" ;;
  esac
}

# GoogleTest for aarch64, from the sources Debian ships, once for both
# aarch64 builds (Clang's code links against GCC's libstdc++ either way, as
# it does with the system's own GoogleTest on x86-64).
googletest_dir="$top/build/cross-googletest-aarch64"
googletest_config="$googletest_dir/install/lib/cmake/GTest"
build_googletest() {
  [ -f "$googletest_config/GTestConfig.cmake" ] && return 0
  echo "-- GoogleTest for aarch64"
  quietly cmake -S /usr/src/googletest -B "$googletest_dir" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$aarch64_toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$googletest_dir/install"
  quietly cmake --build "$googletest_dir" --target install -j "$jobs"
}

configure_and_build() {
  local build=$1 dir arch tests=OFF targets=(app/all)
  dir=$(dir_of "$build")
  arch=$(arch_of "$build")
  if [ -n "${suite[$build]:-}" ]; then
    tests=ON
    targets+=(tests/all)
  fi
  # The build type of the package and of the test command.
  local args=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLAPLACE_WERROR=ON -DLAPLACE_TESTS=$tests
              -DCMAKE_CXX_COMPILER="$(compiler_of "$build")")
  local toolchain
  toolchain=$(toolchain_of "$build")
  [ -z "$toolchain" ] || args+=(-DCMAKE_TOOLCHAIN_FILE="$toolchain")
  if [ "$arch" = aarch64 ]; then
    if [ $tests = ON ]; then
      build_googletest
      args+=(-DGTest_DIR="$googletest_config")
    fi
  fi
  echo "-- $build: building (tests $tests)"
  quietly cmake -S "$top" -B "$dir" "${args[@]}"
  quietly cmake --build "$dir" -j "$jobs" --target "${targets[@]}"
}

# Fused multiply-add and its vector forms, as each objdump prints them.
fused_pattern() {
  case "$1" in
    aarch64) echo '[[:space:]](fmadd|fmsub|fnmadd|fnmsub|fmla|fmls)[[:space:]]' ;;
    x86_64|i686) echo '[[:space:]]v?fn?m(add|sub|addsub|subadd)[0-9]*[ps][sd][[:space:]]' ;;
    # Scalar (madbr, msebr, ...) and vector (vfmadb, wfmsdb, vfnma, ...) forms.
    s390x) echo '[[:space:]](m[as][de]br?|[vw]fn?m[as][sd]b)[[:space:]]' ;;
    riscv64) echo '[[:space:]]f(n?m(add|sub))\.[sd][[:space:]]' ;;
  esac
}
objdump_of() {
  case "$1" in
    gcc-x86_64|clang-x86_64) echo objdump ;;
    mingw-x86_64) echo x86_64-w64-mingw32-objdump ;;
    *) echo "$(arch_of "$1")-linux-gnu-objdump" ;;
  esac
}

# Whether `objdump -d` shows a fused instruction in an object file of a
# build (a failing objdump ends the script).
has_fused() {
  local listing
  listing=$("$(objdump_of "$1")" -d "$2") || { echo "FAIL: cannot disassemble $2" >&2; exit 1; }
  grep -Eq "$(fused_pattern "$(isa_of "$1")")" <<<"$listing"
}

# The check must be able to see what it looks for: a*b+c compiled with
# contraction allowed has to show a fused instruction (on x86-64 only where
# FMA is enabled).
check_fused_detection() {
  local tmp build ok=1 flags
  tmp=$(mktemp -d)
  printf 'double f(double a, double b, double c) { return a * b + c; }\n' >"$tmp/fma.cpp"
  for build in "${builds[@]}"; do
    [[ $build == clang-* ]] && continue  # the same instruction sets as GCC's
    flags=(-O2 -ffp-contract=fast)
    case "$(isa_of "$build")" in x86_64) flags+=(-mfma) ;; i686) flags+=(-mfma -mfpmath=sse) ;; esac
    "$(compiler_of "$build")" "${flags[@]}" -c "$tmp/fma.cpp" -o "$tmp/$build.o"
    if ! has_fused "$build" "$tmp/$build.o"; then
      echo "FAIL: the fused multiply-add check does not recognise a fused instruction of $build" >&2
      ok=0
    fi
  done
  rm -rf "$tmp"
  [ $ok = 1 ] || exit 1
}

check_no_fused() {
  local build=$1 dir found=0 objects
  dir=$(dir_of "$build")
  mapfile -t objects < <(find "$dir/solver" "$dir/console_io" "$dir/runtime" -name "*$(object_suffix "$build")" | sort)
  if [ ${#objects[@]} -eq 0 ]; then
    echo "FAIL: $build: no object files found to check" >&2
    exit 1
  fi
  for o in "${objects[@]}"; do
    if has_fused "$build" "$o"; then
      echo "FAIL: $build: ${o#"$dir"/} holds fused multiply-add instructions" >&2
      found=1
    fi
  done
  [ $found = 0 ] || exit 1
}

# Every compile command of the arithmetic's sources must end up with
# -ffp-contract=off (the last -ffp-contract= on a command line wins).
check_contract_flag() {
  local build=$1 dir commands line last seen=0 bad=0
  dir=$(dir_of "$build")
  commands=$(ninja -C "$dir" -t commands "$(program_of "$build")")
  while IFS= read -r line; do
    case "$line" in
      *" -c "*/solver/*.cpp|*" -c "*/console_io/*.cpp|*" -c "*/runtime/*.cpp) ;;
      *) continue ;;
    esac
    seen=$((seen + 1))
    last=$(grep -o -- '-ffp-contract=[a-z-]*' <<<"$line" | tail -n 1 || true)
    if [ "$last" != "-ffp-contract=off" ]; then
      echo "FAIL: $build compiles ${line##* } with ${last:-no -ffp-contract option}" >&2
      bad=1
    fi
  done <<<"$commands"
  if [ $seen = 0 ]; then
    echo "FAIL: $build: no compile commands of the solver, console I/O or run-time found" >&2
    exit 1
  fi
  [ $bad = 0 ] || exit 1
}

run_suite() {
  local build=$1 dir
  dir=$(dir_of "$build")
  echo "-- $build: test suite"
  if [ "$(arch_of "$build")" = aarch64 ] && [ ! -e "$dir/tests/laplace-launcher" ]; then
    # The end-to-end tests start the program by its path; an aarch64 program
    # needs the emulator's launcher for that. Without it, the groups that run
    # the program in-process.
    echo "   (no launcher for the emulated program: the in-process bit tests only)"
    local log="$dir/suite.log"
    if ! "${qemu[@]}" "$dir/tests/sweeps_bits_test" </dev/null >"$log" 2>&1; then
      cat "$log" >&2
      echo "FAIL: $build: sweeps_bits_test" >&2
      exit 1
    fi
    grep -E '^\[  PASSED  \]' "$log" | sed 's/^/   /'
  else
    local log="$dir/suite.log"
    if ! ctest --test-dir "$dir/tests" --output-on-failure -j "$jobs" </dev/null >"$log" 2>&1; then
      cat "$log" >&2
      echo "FAIL: $build: test suite" >&2
      exit 1
    fi
    grep -E 'tests passed|Total Test time' "$log" | sed 's/^/   /'
  fi
}

sessions=("$top"/tests/sessions/*.txt)
[ -e "${sessions[0]}" ] || { echo "FAIL: no sessions in tests/sessions" >&2; exit 1; }
out_root="$top/build/cross-sessions"

run_sessions() {
  local build=$1 dir out program runner=()
  dir=$(dir_of "$build")
  program="$dir/$(program_of "$build")"
  out="$out_root/$build"
  rm -rf "$out"
  mkdir -p "$out"
  [ "$build" = gcc-i686 ] && choose_i686_runner
  [ "$build" = mingw-x86_64 ] && prepare_wine
  mapfile -t runner < <(runner_of "$build")
  [ "$build" = gcc-i686 ] && echo "   i686 runs ${runner[*]:-directly}"
  for s in "${sessions[@]}"; do
    local name status=0
    name=$(basename "$s" .txt)
    "${runner[@]}" "$program" <"$s" >"$out/$name.out" 2>"$out/$name.err" || status=$?
    echo "$status" >"$out/$name.status"
  done
}

# The reference build's outputs must be what the sessions are meant to show,
# or identical outputs would prove little.
check_reference_outcomes() {
  local out="$out_root/$reference" bad=0
  for s in "${sessions[@]}"; do
    local name status
    name=$(basename "$s" .txt)
    status=$(cat "$out/$name.status")
    if [[ $name == trap-* ]]; then
      if [ "$status" != 1 ] || ! grep -q 'floating-point error' "$out/$name.err"; then
        echo "FAIL: $name: expected a floating-point error report and status 1, got status $status" >&2
        bad=1
      fi
    elif [ "$status" != 0 ] || [ -s "$out/$name.err" ]; then
      echo "FAIL: $name: expected a normal end, got status $status:" >&2
      head -c 300 "$out/$name.err" >&2
      bad=1
    fi
  done
  [ $bad = 0 ] || exit 1
}

compare_with_reference() {
  local build=$1 bad=0
  for s in "${sessions[@]}"; do
    local name
    name=$(basename "$s" .txt)
    for part in out err status; do
      local a="$out_root/$reference/$name.$part" b="$out_root/$build/$name.$part"
      if ! cmp -s "$a" "$b"; then
        local what="standard output"
        [ $part = err ] && what="standard error"
        [ $part = status ] && what="exit status"
        echo "FAIL: $name: $what of $build differs from $reference:" >&2
        diff <(tr -d '\r' <"$a") <(tr -d '\r' <"$b") | head -8 >&2 || true
        bad=1
      fi
    done
  done
  return $bad
}

check_fused_detection
for b in "${builds[@]}"; do
  start=$SECONDS
  configure_and_build "$b"
  check_contract_flag "$b"
  check_no_fused "$b"
  [ -n "${suite[$b]:-}" ] && run_suite "$b"
  run_sessions "$b"
  echo "   $b done in $((SECONDS - start)) s"
done

check_reference_outcomes
failed=0
for b in "${builds[@]}"; do
  [ "$b" = "$reference" ] && continue
  compare_with_reference "$b" || failed=1
done
if [ $failed != 0 ]; then
  echo "FAIL: the builds do not print the same bytes" >&2
  exit 1
fi
bytes=$(cat "$out_root/$reference"/*.out | wc -c)
echo "-- ${#sessions[@]} sessions, $bytes bytes of output each: identical in ${builds[*]}"
