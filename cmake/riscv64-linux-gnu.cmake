# Cross build for 64-bit RISC-V Linux; the tests run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(CROSS_TRIPLE riscv64-linux-gnu)
set(DEBIAN_ARCHITECTURE riscv64)
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-riscv64 CACHE FILEPATH "Runs the foreign programs")
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
