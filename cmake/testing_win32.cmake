# The Windows build's tests all run under one Wine server that is started
# before the first test and stopped after the last.
#
# A persistent server and a prepared prefix: each test program then starts
# in tens of milliseconds instead of seconds, and Wine's background services
# never hold a test's pipes open. The tests name this fixture (register_gtest
# below does); the environment names the build's own prefix
# (cmake/mingw-w64-x86_64.cmake).
add_test(NAME wine.start COMMAND sh ${PROJECT_SOURCE_DIR}/cmake/wine_server.sh start)
add_test(NAME wine.stop COMMAND sh ${PROJECT_SOURCE_DIR}/cmake/wine_server.sh stop)
set_tests_properties(wine.start PROPERTIES FIXTURES_SETUP wine ENVIRONMENT "${WINE_ENVIRONMENT}")
set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine ENVIRONMENT "${WINE_ENVIRONMENT}")

# Discovery would run each program at build time outside the Wine server
# that the tests share: each program is one test, <prefix><target>, whose
# own output names the cases that failed.
function(register_gtest target prefix)
  add_test(NAME ${prefix}${target} COMMAND ${target} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${prefix}${target} PROPERTIES FIXTURES_REQUIRED wine)
endfunction()
