# Cross-compiles for 32-bit x86 Linux with Debian's cross toolchain
# (g++-i686-linux-gnu): the preset gcc-i686.
#
# Arithmetic in SSE2 registers (-msse2 -mfpmath=sse): the x87 unit would
# keep excess precision in registers and print other digits, and
# cmake/floating-point.cmake refuses such a configuration. The programs run on an
# x86-64 kernel as they are, or under qemu-i386.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(LAPLACE_CROSS_TRIPLE i686-linux-gnu)
set(LAPLACE_QEMU qemu-i386)
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
