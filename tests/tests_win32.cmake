# The Windows build's own part of tests/CMakeLists.txt.

# The expected outputs lie beside the test programs, where Wine finds them.
file(GLOB test_data RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/data ${CMAKE_CURRENT_SOURCE_DIR}/data/*)
foreach(data ${test_data})
  configure_file(data/${data} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${data} COPYONLY)
endforeach()

# What only Windows has: device names, hard links and sharing as it checks
# them; and the tests run from the host, around wine.
add_e2e_test(commentmeter_win32_e2e_test PROGRAMS commentmeter)
add_subdirectory(win32)
