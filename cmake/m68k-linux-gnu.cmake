# Cross build for Motorola 68000 Linux; the tests run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR m68k)
set(CROSS_TRIPLE m68k-linux-gnu)
set(DEBIAN_ARCHITECTURE m68k)
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-m68k CACHE FILEPATH "Runs the foreign programs")
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
