#!/usr/bin/env bash
# The same bytes from every compiler and processor (tools/compare-builds.sh):
# the whole test suite once under emulation (GCC for aarch64), every scripted
# session and the floating-point check in each cross build. The Windows
# build is step 45, Clang for x86-64 step 20.
set -euo pipefail
exec bash "$(dirname "${BASH_SOURCE[0]}")/../../tools/compare-builds.sh"
