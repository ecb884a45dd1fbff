# Toolchain for the WebAssembly build: Debian's emscripten, whose own CMake
# platform file sets the compilers. The native build configured with
# -DLAPLACE_WEB=ON (the `web` preset) runs this build from web/CMakeLists.txt,
# with the NODE_PATH that emcc needs to reach the system's node modules.
if(NOT DEFINED LAPLACE_EMSCRIPTEN_ROOT)
  set(LAPLACE_EMSCRIPTEN_ROOT /usr/share/emscripten)
endif()
include(${LAPLACE_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)
# The older C++ library of Debian's emscripten lacks std::bit_cast.
set(CMAKE_CXX_FLAGS_INIT "-include ${CMAKE_CURRENT_LIST_DIR}/../web/wasm/compat/bit_cast.h")
