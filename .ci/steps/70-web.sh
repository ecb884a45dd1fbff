#!/usr/bin/env bash
# laplace in the browser: the `web` workflow builds laplace.html with
# emscripten (a build of its own under build/web/web/wasm), runs the
# WebAssembly build against the native one on every scripted session under
# node, and types into the page and runs it long in headless Chromium.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
"$top/scripts/install-deps.sh" "$top/scripts/packages.txt" "$top/scripts/packages-web.txt" \
  "$top/scripts/packages-viewer.txt" </dev/null
cd "$top"
cmake --workflow --preset web </dev/null
echo "laplace.html: $(stat -c %s build/web/web/wasm/web/wasm/laplace.html) bytes"
