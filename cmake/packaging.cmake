# Install rules and packages, included from the top CMakeLists.txt.
# Installed: the four programs, a manual page for each, the README with the
# documents it links to, and the licence. Test and benchmark programs
# (fault_trigger among them) never are.

# The Windows build is packaged its own way.
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/packaging_windows.cmake)
  return()
endif()

include(GNUInstallDirs)
# Folders an install makes are 0755 whatever the umask: one of them is on the
# PATH. CPack stages its packages through the same rules.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# llvm-strip 14 refuses a statically linked program (its .rela.plt keeps a
# link to the symbol table that stripping removes); GNU strip does not. Set
# in the cache, the choice holds for --strip and cpack too, which strip with
# the strip of each program's own folder.
if(CMAKE_STRIP MATCHES "llvm-strip[^/]*$" AND NOT CMAKE_CROSSCOMPILING)
  find_program(GNU_STRIP strip)
  if(GNU_STRIP)
    set(CMAKE_STRIP ${GNU_STRIP} CACHE FILEPATH "Path to a program." FORCE)
  endif()
endif()
if(NOT CMAKE_STRIP)
  message(FATAL_ERROR "No strip program found; the installed programs are stripped")
endif()

# Installed programs carry no debug information, as in the .deb, also when
# `cmake --install` is not given --strip. Stripping leaves every code
# address, and so every failure report, as it was.
install(TARGETS ${PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(program IN LISTS PROGRAMS)
  install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\"
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${program}>\"
    COMMAND_ERROR_IS_FATAL ANY)")
endforeach()

# Manual pages go out compressed, as Debian keeps them; man reads them either way.
set(MAN_PAGES)
foreach(program IN LISTS PROGRAMS)
  set(page ${CMAKE_BINARY_DIR}/man/${program}.1.gz)
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND gzip -9nc ${CMAKE_BINARY_DIR}/man/${program}.1 > ${page}
    DEPENDS ${CMAKE_BINARY_DIR}/man/${program}.1
    VERBATIM)
  list(APPEND MAN_PAGES ${page})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${MAN_PAGES})
install(FILES ${MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Debian wants the licence as "copyright" and a changelog beside the README.
# The changelog takes its version from project(), the one place it is set.
configure_file(${PROJECT_SOURCE_DIR}/docs/changelog.in ${CMAKE_BINARY_DIR}/debian-changelog @ONLY)
set(CHANGELOG ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${CHANGELOG}
  COMMAND gzip -9nc ${CMAKE_BINARY_DIR}/debian-changelog > ${CHANGELOG}
  DEPENDS ${CMAKE_BINARY_DIR}/debian-changelog
  VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${CHANGELOG})
# The README links to CONTRIBUTING.md and docs/*.md: they go beside it, in the
# same layout, so that its links hold in the installed folder.
install(FILES README.md CONTRIBUTING.md LICENSE ${CHANGELOG} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs FILES_MATCHING PATTERN "*.md")

# The programs are linked statically on purpose (start-up time, and a failure
# report that always names the program itself); the override says so to
# lintian. It is part of the .deb alone: a plain install leaves this
# component out, and cpack adds it to the .deb only (packaging_cpack.cmake).
set(LINTIAN_OVERRIDES ${CMAKE_BINARY_DIR}/lintian-overrides)
file(WRITE ${LINTIAN_OVERRIDES} "")
foreach(program IN LISTS PROGRAMS)
  file(APPEND ${LINTIAN_OVERRIDES}
    "${PROJECT_NAME}: statically-linked-binary [usr/bin/${program}]\n")
endforeach()
install(FILES ${LINTIAN_OVERRIDES} DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
  RENAME ${PROJECT_NAME} COMPONENT debian EXCLUDE_FROM_ALL)

# cpack in a configured build tree: a .deb and a .tar.gz of the installed tree.
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "The consoleprograms authors")
set(CPACK_PACKAGE_CONTACT "The consoleprograms authors <consoleprograms@example.org>")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The .deb's architecture: the processor built for, as a cross toolchain
# names it, else the build machine's, as dpkg names it (CPack asks dpkg
# itself when this is empty).
if(DEBIAN_ARCHITECTURE)
  set(DEB_ARCHITECTURE ${DEBIAN_ARCHITECTURE})
else()
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE DEB_ARCHITECTURE
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${DEB_ARCHITECTURE})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The long description; CPack puts the project description above it as the
# summary line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "commentmeter measures the comment share of a source file and writes a
mirror file that keeps only its comments; numbertables prints three fixed
number tables; primefactors factorises the integers typed at it;
baseconvert converts one number from one base to another on a DOS-style
text console.

The texts of the programs are Dutch. They take no arguments but --help
and --version and never write to standard error. MIT licence.")
# Read by cpack for each package: the time stamps and the .deb's own files.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/packaging_cpack.cmake)
set(CPACK_CONSOLEPROGRAMS_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_CONSOLEPROGRAMS_BINARY_DIR ${PROJECT_BINARY_DIR})
include(CPack)
