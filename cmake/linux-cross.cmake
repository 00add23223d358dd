# What the Linux cross builds share; each processor's toolchain file sets
# CROSS_TRIPLE, CMAKE_SYSTEM_PROCESSOR and DEBIAN_ARCHITECTURE, then includes
# this file. Debian's cross compilers keep their libraries under /usr/<triple>.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${CROSS_TRIPLE}-g++)
set(CMAKE_STRIP /usr/bin/${CROSS_TRIPLE}-strip)

set(CMAKE_FIND_ROOT_PATH /usr/${CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program stands alone, tests too: the emulator then needs no copy of
# the foreign C library to start them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

