# Cross-compiles for 64-bit RISC-V Linux with Debian's cross toolchain
# (g++-riscv64-linux-gnu) and runs what it builds under qemu-riscv64: the
# preset gcc-riscv64.
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(LAPLACE_CROSS_TRIPLE riscv64-linux-gnu)
set(LAPLACE_QEMU qemu-riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
