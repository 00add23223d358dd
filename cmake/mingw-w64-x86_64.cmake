# Cross build for 64-bit Windows with MinGW-w64; the tests run under Wine.
#
# The -posix compilers carry the thread model that std::mutex needs
# (GoogleTest uses it); the -win32 ones lack it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Each .exe stands alone: no MinGW run-time DLLs beside it. The linker
# would stamp each one with the time of its link, so two builds of one
# commit would differ: the stamp is left 0, which Windows never reads.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")

# Every test runs under Wine in a prefix of this build's own, with Wine's
# own messages kept off standard error and no browser or .NET installer.
find_program(WINE_PROGRAM wine REQUIRED)
set(WINE_ENVIRONMENT WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix WINEDEBUG=-all
    WINEDLLOVERRIDES=mscoree,mshtml=)
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/env ${WINE_ENVIRONMENT} ${WINE_PROGRAM})
