# What every cross toolchain file here shares: the target's libraries and
# headers come from its root under /usr/<LAPLACE_CROSS_TRIPLE>, the build's
# tools from this machine, and the programs are linked statically, so that
# an emulator (qemu-user, Wine) runs each as one file.
set(LAPLACE_CROSS_ROOT /usr/${LAPLACE_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH ${LAPLACE_CROSS_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
