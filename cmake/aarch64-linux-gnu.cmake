# Cross build for 64-bit ARM Linux; the tests run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CROSS_TRIPLE aarch64-linux-gnu)
set(DEBIAN_ARCHITECTURE arm64)
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-aarch64 CACHE FILEPATH "Runs the foreign programs")
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
