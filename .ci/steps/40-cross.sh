#!/usr/bin/env bash
# The same bytes from every compiler and processor (tools/compare-builds.sh):
# the test suite once under emulation (GCC for aarch64; not its tests of the
# operating system's side, which the emulator passes to the host), every scripted
# session against the dialogue model's bytes and the floating-point check in
# each cross build. The Windows build is tested in the step `tests` (its
# release build), Clang for x86-64 in step 20.
set -euo pipefail
exec bash "$(dirname "${BASH_SOURCE[0]}")/../../tools/compare-builds.sh"
