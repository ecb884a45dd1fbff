#!/usr/bin/env bash
# The same bytes from every compiler and processor: the program built by GCC
# and by Clang for x86-64 and aarch64, by GCC for s390x and riscv64 (these
# run under qemu-user) and by MinGW-w64 for Windows x86-64 (under Wine) must
# print identical output for every scripted session. The test suites run in
# the plain Clang build and in both aarch64 builds; GCC's x86-64 suite ran in
# the test command, and the sanitizer step runs it once more under Clang.
#
# i686 is left out until the real conversion and editing build on a 32-bit
# target: they use unsigned __int128, which GCC has only on 64-bit targets.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
exec bash "$top/tools/compare-builds.sh" --suite clang-x86_64 --suite gcc-aarch64 --suite clang-aarch64 \
  --except gcc-i686
