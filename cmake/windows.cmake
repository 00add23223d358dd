# The Windows build: GoogleTest from source, and every test under one Wine
# server that is started before the first test and stopped after the last.

include(${CMAKE_CURRENT_LIST_DIR}/googletest.cmake)

# A persistent server and a prepared prefix: each test program then starts
# in tens of milliseconds instead of seconds, and Wine's background services
# never hold a test's pipes open. The tests name this fixture; the
# environment names the build's own prefix (cmake/mingw-w64-x86_64.cmake).
add_test(NAME wine.start COMMAND sh ${PROJECT_SOURCE_DIR}/cmake/wine_server.sh start)
add_test(NAME wine.stop COMMAND sh ${PROJECT_SOURCE_DIR}/cmake/wine_server.sh stop)
set_tests_properties(wine.start PROPERTIES FIXTURES_SETUP wine ENVIRONMENT "${WINE_ENVIRONMENT}")
set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine ENVIRONMENT "${WINE_ENVIRONMENT}")

# Test discovery would run each test program under Wine at build time,
# outside the server above. Each test program is one test here instead; its
# own output names the cases that failed.
function(gtest_discover_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TEST_PREFIX;DISCOVERY_TIMEOUT" "")
  add_test(NAME ${arg_TEST_PREFIX}${target} COMMAND ${target}
           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${arg_TEST_PREFIX}${target} PROPERTIES FIXTURES_REQUIRED wine)
endfunction()
