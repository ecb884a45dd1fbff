#!/usr/bin/env bash
# The whole suite again, built by Clang with AddressSanitizer and
# UndefinedBehaviorSanitizer; its every scripted session is compared with
# the dialogue model there, as in the GCC build.
set -euo pipefail
LAPLACE_SANITIZE=1 bash "$(dirname "${BASH_SOURCE[0]}")/../../scripts/test.sh"
