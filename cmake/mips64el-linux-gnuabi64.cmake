# Cross build for 64-bit little-endian MIPS Linux; the tests run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR mips64)
set(CROSS_TRIPLE mips64el-linux-gnuabi64)
set(DEBIAN_ARCHITECTURE mips64el)
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-mips64el CACHE FILEPATH "Runs the foreign programs")
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
