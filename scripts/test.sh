#!/usr/bin/env bash
# Builds everything and runs every test: the `test` workflow of
# CMakePresets.json (GCC, warnings as errors) in build/test.
# LAPLACE_SANITIZE=1 runs the `sanitize` workflow instead (Clang with
# AddressSanitizer and UndefinedBehaviorSanitizer, in build/sanitize).
# Installs the packages the build and the tests need when they are missing.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$top/scripts/install-deps.sh"
preset=test
[ "${LAPLACE_SANITIZE:-0}" = 1 ] && preset=sanitize
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
cd "$top"
cmake --workflow --preset "$preset" </dev/null
