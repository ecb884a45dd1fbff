# Toolchain for the WebAssembly build: Debian's emscripten, whose own CMake
# platform file sets the compilers. emcc runs parts of itself under node; it
# needs NODE_PATH to reach the system's node modules (acorn), which
# web/build-wasm.sh and the web build set.
if(NOT DEFINED LAPLACE_EMSCRIPTEN_ROOT)
  set(LAPLACE_EMSCRIPTEN_ROOT /usr/share/emscripten)
endif()
include(${LAPLACE_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)
