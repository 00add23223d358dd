# Cross build for 32-bit PA-RISC Linux; the tests run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR parisc)
set(CROSS_TRIPLE hppa-linux-gnu)
set(DEBIAN_ARCHITECTURE hppa)
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-hppa CACHE FILEPATH "Runs the foreign programs")
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
