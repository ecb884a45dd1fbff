#!/usr/bin/env bash
# The same bytes from every compiler and processor (tools/compare-builds.sh):
# the whole test suite once under emulation (GCC for aarch64), every scripted
# session against the dialogue model's bytes and the floating-point check in
# each cross build. The Windows build is tested in the step `tests` (its
# release build), Clang for x86-64 in step 20.
set -euo pipefail
exec bash "$(dirname "${BASH_SOURCE[0]}")/../../tools/compare-builds.sh"
