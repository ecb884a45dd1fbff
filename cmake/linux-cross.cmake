# The common part of the Linux cross toolchain files (aarch64, i686, s390x,
# riscv64):
# Debian's cross compiler for LAPLACE_CROSS_TRIPLE, the target's root under
# /usr/<triple>, static executables and qemu-user as the emulator.
#
# The including file sets CMAKE_SYSTEM_PROCESSOR, LAPLACE_CROSS_TRIPLE and
# LAPLACE_QEMU (the name of qemu-user's runner for the target).
set(CMAKE_SYSTEM_NAME Linux)

include(${CMAKE_CURRENT_LIST_DIR}/cross-root.cmake)

if(NOT CMAKE_CXX_COMPILER)
  set(CMAKE_CXX_COMPILER ${LAPLACE_CROSS_TRIPLE}-g++)
endif()
if(NOT CMAKE_C_COMPILER)
  set(CMAKE_C_COMPILER ${LAPLACE_CROSS_TRIPLE}-gcc)
endif()
# Used by Clang only (--target=); GCC is a cross compiler by itself.
set(CMAKE_CXX_COMPILER_TARGET ${LAPLACE_CROSS_TRIPLE})
set(CMAKE_C_COMPILER_TARGET ${LAPLACE_CROSS_TRIPLE})

find_program(LAPLACE_QEMU_RUNNER ${LAPLACE_QEMU} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${LAPLACE_QEMU_RUNNER} -L ${LAPLACE_CROSS_ROOT})
