# Cross build for big-endian 64-bit IBM Z Linux; the tests run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CROSS_TRIPLE s390x-linux-gnu)
set(DEBIAN_ARCHITECTURE s390x)
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-s390x CACHE FILEPATH "Runs the foreign programs")
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
