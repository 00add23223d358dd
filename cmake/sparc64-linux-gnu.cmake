# Cross build for 64-bit SPARC Linux; the tests run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR sparc64)
set(CROSS_TRIPLE sparc64-linux-gnu)
set(DEBIAN_ARCHITECTURE sparc64)
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-sparc64 CACHE FILEPATH "Runs the foreign programs")
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
