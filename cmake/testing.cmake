# How every test program becomes ctest tests, included once from the top
# CMakeLists.txt when BUILD_TESTING is on, after GoogleTest is found or built.
#
#   add_gtest(<target> PREFIX <prefix>)
#     registers the GoogleTest program <target> (an executable made as usual,
#     linked to GTest::gtest_main or a main of its own).
#   add_e2e_test(<name> PROGRAMS <program>...)
#     makes the end-to-end test program <name> from <name>.cc with the
#     launcher of the built programs (e2e_process), builds the programs
#     before it and registers it with the prefix "<name>.".
include(GoogleTest)

# Listing a test program's cases runs it once at build time, under qemu-user
# in a cross build and under the sanitizers in another, on a machine that
# builds much else at once: seconds, where GoogleTest waits 5 by default.
set(TEST_DISCOVERY_TIMEOUT 60)

# The cases that this build's emulator cannot run, named with their reasons
# in one table.
include(${CMAKE_CURRENT_LIST_DIR}/emulator_limits.cmake)
set(GTEST_FILTER "*")
if(EMULATOR_LIMITED_CASES)
  list(JOIN EMULATOR_LIMITED_CASES ":" limited)
  set(GTEST_FILTER "*-${limited}")
endif()

# How a system's build registers a test program: register_gtest(<target>
# <prefix>), with the tests' set-up that the system needs.
include(${CMAKE_CURRENT_LIST_DIR}/testing_${PLATFORM}.cmake)

function(add_gtest target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PREFIX" "")
  if(arg_UNPARSED_ARGUMENTS OR NOT DEFINED arg_PREFIX)
    message(FATAL_ERROR "usage: add_gtest(<target> PREFIX <prefix>)")
  endif()
  register_gtest(${target} ${arg_PREFIX})
endfunction()

# The end-to-end tests start the built programs, so those are built first.
function(add_e2e_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "PROGRAMS")
  if(arg_UNPARSED_ARGUMENTS OR NOT arg_PROGRAMS)
    message(FATAL_ERROR "usage: add_e2e_test(<name> PROGRAMS <program>...)")
  endif()
  add_executable(${name} ${name}.cc)
  target_link_libraries(${name} PRIVATE e2e_process GTest::gtest_main)
  add_dependencies(${name} ${arg_PROGRAMS})
  add_gtest(${name} PREFIX "${name}.")
endfunction()
