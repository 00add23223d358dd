# Cross build for 32-bit ARM Linux with software floating point (ARMv5); the tests run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR armv5tel)
set(CROSS_TRIPLE arm-linux-gnueabi)
set(DEBIAN_ARCHITECTURE armel)
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-arm CACHE FILEPATH "Runs the foreign programs")
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
