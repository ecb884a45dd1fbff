# Cross-compiles for 64-bit Arm Linux with Debian's cross toolchain
# (g++-aarch64-linux-gnu) and runs what it builds under qemu-aarch64: the
# presets gcc-aarch64 and clang-aarch64 (Clang for the same target, against
# the same headers and libraries).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(LAPLACE_CROSS_TRIPLE aarch64-linux-gnu)
set(LAPLACE_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
