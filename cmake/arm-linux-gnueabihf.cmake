# Cross build for 32-bit ARM Linux with hardware floating point (ARMv7); the tests run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(CROSS_TRIPLE arm-linux-gnueabihf)
set(DEBIAN_ARCHITECTURE armhf)
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-arm CACHE FILEPATH "Runs the foreign programs")
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
