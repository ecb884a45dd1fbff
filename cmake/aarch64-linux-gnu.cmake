# Cross-compiles for 64-bit Arm Linux with Debian's cross toolchain
# (g++-aarch64-linux-gnu) and runs what it builds under qemu-aarch64:
#
#   cmake -S . -B build/cross-gcc-aarch64 -G Ninja \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
#
# Add -DCMAKE_CXX_COMPILER=clang++ to build with Clang for the same target,
# against the same headers and libraries.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(LAPLACE_CROSS_TRIPLE aarch64-linux-gnu)
set(LAPLACE_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
