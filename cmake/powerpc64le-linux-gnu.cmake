# Cross build for 64-bit little-endian POWER Linux; the tests run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(CROSS_TRIPLE powerpc64le-linux-gnu)
set(DEBIAN_ARCHITECTURE ppc64el)
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-ppc64le CACHE FILEPATH "Runs the foreign programs")
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
