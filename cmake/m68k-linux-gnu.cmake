# Cross build for Motorola 68000 Linux; the tests run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR m68k)
set(CROSS_TRIPLE m68k-linux-gnu)
set(DEBIAN_ARCHITECTURE m68k)
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-m68k CACHE FILEPATH "Runs the foreign programs")
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
# g++ 12 gives some functions an unwind description that is 12 bytes off
# on this processor, so that a raised failure cannot unwind through them and
# the program ends without its report; with a frame pointer in every
# function the descriptions come out right.
set(CMAKE_C_FLAGS_INIT "-fno-omit-frame-pointer")
set(CMAKE_CXX_FLAGS_INIT "-fno-omit-frame-pointer")
