# Cross-compiles for IBM Z (s390x) Linux with Debian's cross toolchain
# (g++-s390x-linux-gnu), a big-endian target, and runs what it builds under
# qemu-s390x: the preset gcc-s390x.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(LAPLACE_CROSS_TRIPLE s390x-linux-gnu)
set(LAPLACE_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
