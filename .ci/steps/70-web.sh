#!/usr/bin/env bash
# laplace in the browser: laplace.html built with emscripten, the
# WebAssembly build against the native one on every scripted session under
# node, and the page typed into and run long in headless Chromium.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
"$top/scripts/install-deps.sh" "$top/scripts/packages.txt" "$top/scripts/packages-web.txt" \
  "$top/scripts/packages-viewer.txt" </dev/null
dir="$top/build/web-ci"
start=$SECONDS
cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLAPLACE_WERROR=ON -DLAPLACE_WEB=ON \
  </dev/null >/dev/null
cmake --build "$dir" -j2 --target laplace_web_tests </dev/null
ctest --test-dir "$dir" -L web --output-on-failure </dev/null
echo "laplace.html: $(stat -c %s "$dir/web/wasm/laplace.html") bytes; built and tested in $((SECONDS - start)) s"
