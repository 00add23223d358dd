# GoogleTest from source, for cross builds: Debian's googletest package ships
# the sources only; they are built here with the cross compiler, before the
# project's strict warnings apply; they provide GTest::gtest and
# GTest::gtest_main.
set(GOOGLETEST_SOURCE_DIR /usr/src/googletest/googletest CACHE PATH "GoogleTest sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(${GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
