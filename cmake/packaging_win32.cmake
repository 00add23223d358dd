# The Windows package: a .zip with the four stripped programs at its top, a
# README written for Windows (docs/windows_readme.txt.in, with the version of
# project()) and the licence as text with CR LF line ends, and the Windows
# manual pages rendered to plain text the same way. `cmake --install` puts
# the same files in the same layout under its prefix; `cpack` makes the .zip.
# The system's default prefix names a Windows folder, which means nothing to
# the Linux host that builds this: by default the tree lands in the build.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX ${CMAKE_BINARY_DIR}/install CACHE PATH "Install folder" FORCE)
endif()
set(PACKAGE_FILES_DIR ${CMAKE_BINARY_DIR}/package)
set(CRLF_SCRIPT ${PROJECT_SOURCE_DIR}/cmake/crlf.cmake)
find_program(GROFF_PROGRAM groff REQUIRED)

# Stripped copies: a program's symbols serve its tests, not its users. strip
# stamps the time of day into a Windows program's header unless
# SOURCE_DATE_EPOCH names one; 0, as the linker leaves it
# (mingw-w64-x86_64.cmake), so that two builds give the same programs.
set(PACKAGE_PROGRAMS)
foreach(program IN LISTS PROGRAMS)
  set(stripped ${PACKAGE_FILES_DIR}/${program}.exe)
  add_custom_command(OUTPUT ${stripped}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PACKAGE_FILES_DIR}
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0
            ${CMAKE_STRIP} -o ${stripped} $<TARGET_FILE:${program}>
    DEPENDS ${program}
    VERBATIM)
  list(APPEND PACKAGE_PROGRAMS ${stripped})
endforeach()

# The README of the source tree is for those who build; the package's own
# is for those who unpack it on Windows.
set(VERSION ${PROJECT_VERSION})
configure_file(${PROJECT_SOURCE_DIR}/docs/windows_readme.txt.in ${CMAKE_BINARY_DIR}/README.txt
  @ONLY)
set(PACKAGE_TEXTS)
foreach(document ${CMAKE_BINARY_DIR}/README.txt:README.txt ${PROJECT_SOURCE_DIR}/LICENSE:LICENSE.txt)
  string(REPLACE ":" ";" names ${document})
  list(GET names 0 source)
  list(GET names 1 target)
  add_custom_command(OUTPUT ${PACKAGE_FILES_DIR}/${target}
    COMMAND ${CMAKE_COMMAND} -DIN=${source} -DOUT=${PACKAGE_FILES_DIR}/${target} -P ${CRLF_SCRIPT}
    DEPENDS ${source} ${CRLF_SCRIPT}
    VERBATIM)
  list(APPEND PACKAGE_TEXTS ${PACKAGE_FILES_DIR}/${target})
endforeach()

# The Windows pages (cmake/manual_pages.cmake) as plain text in UTF-8 (the
# PC's symbols in baseconvert's page), without the overstriking of a
# terminal's bold and underline.
set(PACKAGE_MANUALS)
foreach(program IN LISTS PROGRAMS)
  set(rendered ${CMAKE_BINARY_DIR}/man/${program}.txt)
  set(manual ${PACKAGE_FILES_DIR}/manual/${program}.txt)
  add_custom_command(OUTPUT ${manual}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PACKAGE_FILES_DIR}/manual ${CMAKE_BINARY_DIR}/man
    COMMAND ${GROFF_PROGRAM} -man -Tutf8 -P-c -P-b -P-u ${CMAKE_BINARY_DIR}/man/${program}.1
            > ${rendered}
    COMMAND ${CMAKE_COMMAND} -DIN=${rendered} -DOUT=${manual} -P ${CRLF_SCRIPT}
    DEPENDS ${CMAKE_BINARY_DIR}/man/${program}.1 ${CRLF_SCRIPT}
    VERBATIM)
  list(APPEND PACKAGE_MANUALS ${manual})
endforeach()

add_custom_target(windows_package_files ALL
  DEPENDS ${PACKAGE_PROGRAMS} ${PACKAGE_TEXTS} ${PACKAGE_MANUALS})

# Test and benchmark programs (fault_trigger among them) are never installed.
install(PROGRAMS ${PACKAGE_PROGRAMS} DESTINATION .)
install(FILES ${PACKAGE_TEXTS} DESTINATION .)
install(FILES ${PACKAGE_MANUALS} DESTINATION manual)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "The consoleprograms authors")
set(CPACK_SYSTEM_NAME windows-x86_64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# Every entry's time is the commit's, as in the Linux packages (the same file
# sets SOURCE_DATE_EPOCH for cpack), so that two builds give the same .zip.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/packaging_cpack.cmake)
set(CPACK_CONSOLEPROGRAMS_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_CONSOLEPROGRAMS_BINARY_DIR ${PROJECT_BINARY_DIR})
include(CPack)
