#!/bin/sh
# Builds laplace.js and laplace.html with emscripten into the folder given
# (default build/web-wasm). The native build runs this through its
# laplace-web target when configured with -DLAPLACE_WEB=ON.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build/web-wasm}
# emcc runs parts of itself under node and needs the system's node modules.
for dir in /usr/share/nodejs /usr/lib/nodejs /usr/lib/node_modules; do
  if [ -d "$dir" ]; then NODE_PATH=${NODE_PATH:+$NODE_PATH:}$dir; fi
done
export NODE_PATH
if [ ! -f "$out/build.ninja" ]; then
  cmake -S "$root/web/wasm" -B "$out" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/emscripten.cmake" -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$out" -j "${LAPLACE_JOBS:-2}"
