# Cross build for 32-bit big-endian PowerPC Linux; the tests run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR ppc)
set(CROSS_TRIPLE powerpc-linux-gnu)
set(DEBIAN_ARCHITECTURE powerpc)
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-ppc CACHE FILEPATH "Runs the foreign programs")
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
