#!/usr/bin/env bash
# The whole suite again, built by Clang with AddressSanitizer and
# UndefinedBehaviorSanitizer; its program also prints every scripted
# session's bytes as the GCC build does (Clang against GCC on x86-64).
set -euo pipefail
LAPLACE_SANITIZE=1 bash "$(dirname "${BASH_SOURCE[0]}")/../../scripts/test.sh"
