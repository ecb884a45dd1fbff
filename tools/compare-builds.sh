#!/usr/bin/env bash
# The build comparison: configures, builds and tests each cross preset of
# CMakePresets.json (default: gcc-aarch64 clang-aarch64 gcc-i686 gcc-s390x
# gcc-riscv64; mingw-x86_64 is a preset too). Each runs every scripted
# session of tests/sessions under its emulator (qemu-user, Wine) and
# compares standard output, standard error and the exit status byte for
# byte with what the dialogue model writes in the native test build
# (build/test/expected-sessions, which the first test brings up to date),
# and checks its arithmetic for fused multiply-adds; gcc-aarch64 also runs
# the test suite under qemu-aarch64, but for the operating system's side
# (tests/CMakeLists.txt).
#
# Usage: tools/compare-builds.sh [PRESET]...
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(gcc-aarch64 clang-aarch64 gcc-i686 gcc-s390x gcc-riscv64)
"$top/scripts/install-deps.sh" "$top/scripts/packages.txt" "$top/scripts/packages-cross.txt" \
  "$top/scripts/packages-windows.txt"
cd "$top"
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
for preset in "${presets[@]}"; do
  start=$SECONDS
  log="build/$preset.log"
  mkdir -p build
  if ! cmake --workflow --preset "$preset" </dev/null >"$log" 2>&1; then
    cat "$log" >&2
    echo "FAIL: $preset (the log is $log)" >&2
    exit 1
  fi
  echo "-- $preset: $(grep -E 'tests passed' "$log" | tail -n 1) in $((SECONDS - start)) s"
done
