# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 toolchain
# (g++-mingw-w64-x86-64-posix) and runs what it builds under Wine: the
# preset mingw-x86_64.
#
# The programs are linked statically (-static): laplace.exe and
# laplace-view.exe need no DLL beyond those of Windows itself (KERNEL32.dll
# and the C run-time msvcrt.dll), so each is one file to copy.
#
# Only the programs are meant for Windows; the test suites are Linux's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(LAPLACE_CROSS_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/cross-root.cmake)

# The -posix flavour: C++ threads and their guards come from winpthreads,
# linked in statically like the rest.
if(NOT CMAKE_CXX_COMPILER)
  set(CMAKE_CXX_COMPILER ${LAPLACE_CROSS_TRIPLE}-g++-posix)
endif()
if(NOT CMAKE_C_COMPILER)
  set(CMAKE_C_COMPILER ${LAPLACE_CROSS_TRIPLE}-gcc-posix)
endif()
set(CMAKE_RC_COMPILER ${LAPLACE_CROSS_TRIPLE}-windres)

# Wine runs the programs (and try_run, should anything ask for it). Debian's
# wine64 package installs the runner without a name on the PATH.
find_program(LAPLACE_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(NOT LAPLACE_WINE)
  find_program(LAPLACE_WINE NAMES wine64 wine)
endif()
if(LAPLACE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${LAPLACE_WINE})
endif()
