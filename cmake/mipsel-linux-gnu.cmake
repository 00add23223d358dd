# Cross build for 32-bit little-endian MIPS Linux; the tests run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR mips)
set(CROSS_TRIPLE mipsel-linux-gnu)
set(DEBIAN_ARCHITECTURE mipsel)
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-mipsel CACHE FILEPATH "Runs the foreign programs")
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
