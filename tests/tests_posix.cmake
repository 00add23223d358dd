# The Linux build's own part of tests/CMakeLists.txt.

# Where the launcher finds the programs and the expected outputs; on a
# foreign processor the built programs start under the emulator.
target_compile_definitions(e2e_process PRIVATE PROGRAM_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}"
  PROGRAM_EMULATOR="${CMAKE_CROSSCOMPILING_EMULATOR}"
  TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")

# What only Linux has: signals, resource limits, closed streams, a
# pseudo-terminal, job control, other users.
add_e2e_test(faults_posix_e2e_test PROGRAMS commentmeter numbertables primefactors)
add_e2e_test(commentmeter_posix_e2e_test PROGRAMS commentmeter)
add_e2e_test(numbertables_posix_e2e_test PROGRAMS numbertables)
add_e2e_test(primefactors_posix_e2e_test PROGRAMS primefactors)
add_e2e_test(baseconvert_posix_e2e_test PROGRAMS baseconvert)
add_e2e_test(command_line_posix_e2e_test PROGRAMS commentmeter numbertables primefactors baseconvert)
add_e2e_test(report_name_posix_e2e_test PROGRAMS primefactors baseconvert)
add_e2e_test(stream_faults_posix_e2e_test PROGRAMS commentmeter numbertables primefactors baseconvert)
add_e2e_test(large_files_posix_e2e_test PROGRAMS commentmeter primefactors)
# The README's sessions, run as the README shows them.
add_e2e_test(readme_sessions_posix_e2e_test PROGRAMS commentmeter numbertables primefactors baseconvert)
target_compile_definitions(readme_sessions_posix_e2e_test PRIVATE SOURCE_DIR="${PROJECT_SOURCE_DIR}")
add_e2e_test(launch_posix_e2e_test PROGRAMS baseconvert)

# The installed tree: each program started once from it, each manual page rendered.
add_test(NAME install_e2e
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/install_e2e.sh ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR}
    ${CMAKE_CROSSCOMPILING_EMULATOR})
# A limit for a hang only: under load, or under an emulator, the install, the
# packages and the checks of each take their time.
set_tests_properties(install_e2e PROPERTIES TIMEOUT 240)

# The manual pages as the build makes them, Linux's and Windows': the
# version of project(), the usual section order, each system's own words,
# and a clean rendering at 80 columns.
add_test(NAME manual_pages
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/manual_pages.sh ${PROJECT_VERSION}
    ${CMAKE_BINARY_DIR}/man ${CMAKE_BINARY_DIR}/man/windows)
# The fuzz script's refusal of an unknown target; it builds nothing then.
add_test(NAME fuzz_run_e2e
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_run_e2e.sh ${PROJECT_SOURCE_DIR})
set_tests_properties(fuzz_run_e2e PROPERTIES TIMEOUT 120)
