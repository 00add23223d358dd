# Cross build for 64-bit big-endian POWER Linux; the tests run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR ppc64)
set(CROSS_TRIPLE powerpc64-linux-gnu)
set(DEBIAN_ARCHITECTURE ppc64)
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-ppc64 CACHE FILEPATH "Runs the foreign programs")
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
