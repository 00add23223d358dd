# The Linux build's install rules and packages, included from the top
# CMakeLists.txt (the Windows build's are in packaging_win32.cmake).
# Installed: the four programs, a manual page for each, the README with the
# documents it links to, and the licence. Test and benchmark programs
# (fault_trigger among them) never are.

include(GNUInstallDirs)
# Folders an install makes are 0755 whatever the umask: one of them is on the
# PATH. CPack stages its packages through the same rules.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# CMake makes the folders on the way to a file with mkdir, which takes the
# umask off that mode (0700 under umask 077). So the install makes each
# folder it needs itself first, and sets its mode; a folder that is there
# already keeps its own (/usr/local/share/man may be the staff group's).
function(install_folders)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "COMPONENT")
  if(arg_COMPONENT)
    set(component COMPONENT ${arg_COMPONENT} EXCLUDE_FROM_ALL)
  endif()
  install(CODE "set(folders \"${arg_UNPARSED_ARGUMENTS}\")" CODE [[
    foreach(folder IN LISTS folders)
      if(NOT IS_ABSOLUTE "${folder}")
        set(folder "${CMAKE_INSTALL_PREFIX}/${folder}")
      endif()
      string(REPLACE "/" ";" names "${folder}")
      set(path "$ENV{DESTDIR}")
      foreach(name IN LISTS names)
        if(name STREQUAL "")
          continue()
        endif()
        string(APPEND path "/${name}")
        if(NOT IS_DIRECTORY "${path}")
          file(MAKE_DIRECTORY "${path}")
          file(CHMOD "${path}" DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
        endif()
      endforeach()
    endforeach()]] ${component})
endfunction()
install_folders(${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_MANDIR}/man1 ${CMAKE_INSTALL_DOCDIR}/docs)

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
# The changelog is made from the releases in CHANGELOG.md, newest first, one
# entry of docs/changelog.in each; the newest is the version of project().
function(debian_changelog markdown template output)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${markdown} ${template})
  file(READ ${template} entry_template)
  file(READ ${markdown} text)
  # One list item a line; the list's own separator and brackets kept out.
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REPLACE "[" "<open>" text "${text}")
  string(REPLACE "]" "<close>" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(in_release FALSE)
  # A release's entry, once its lines are all read.
  macro(end_release)
    if(in_release)
      string(REGEX REPLACE "\n$" "" release_changes "${release_changes}")
      string(CONFIGURE "${entry_template}" entry @ONLY)
      string(APPEND entries "${separator}${entry}")
      set(separator "\n")
    endif()
  endmacro()
  set(entries "")
  set(separator "")
  set(first_version "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^## ")
      end_release()
      set(in_release FALSE)
      if(line MATCHES "^## ([0-9][0-9A-Za-z.+~-]*) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")
        set(release_version ${CMAKE_MATCH_1})
        rfc2822_day(${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4} release_date)
        set(release_changes "")
        set(in_release TRUE)
        if(first_version STREQUAL "")
          set(first_version ${release_version})
        endif()
      elseif(NOT line STREQUAL "## Unreleased")
        message(FATAL_ERROR "${markdown}: a release heading is '## VERSION (YYYY-MM-DD)', not '${line}'")
      endif()
    elseif(in_release AND NOT line STREQUAL "")
      string(LENGTH "${line}" length)
      if(length GREATER 78)
        message(FATAL_ERROR "${markdown}: a release's line is at most 78 characters: '${line}'")
      endif()
      string(REGEX REPLACE "^- " "* " line "${line}")
      string(APPEND release_changes "  ${line}\n")
    endif()
  endforeach()
  end_release()
  if(NOT first_version STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "${markdown}: the newest release is '${first_version}', "
      "project() says ${PROJECT_VERSION}")
  endif()
  string(REPLACE "<semicolon>" ";" entries "${entries}")
  string(REPLACE "<open>" "[" entries "${entries}")
  string(REPLACE "<close>" "]" entries "${entries}")
  # Written only when changed, so that the package's changelog is not made
  # anew at each configure.
  file(WRITE ${output}.new "${entries}")
  configure_file(${output}.new ${output} COPYONLY)
endfunction()
# The day YEAR-MONTH-DAY at midnight, as a Debian changelog gives it.
function(rfc2822_day year month day out)
  math(EXPR month "${month}")
  math(EXPR day "${day}")
  set(shift 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR index "${month} - 1")
  list(GET shift ${index} shift)
  set(y ${year})
  if(month LESS 3)
    math(EXPR y "${y} - 1")
  endif()
  math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${shift} + ${day}) % 7")
  set(weekdays Sun Mon Tue Wed Thu Fri Sat)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET weekdays ${weekday} weekday)
  list(GET months ${index} month_name)
  if(day LESS 10)
    set(day 0${day})
  endif()
  set(${out} "${weekday}, ${day} ${month_name} ${year} 00:00:00 +0000" PARENT_SCOPE)
endfunction()
debian_changelog(${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/docs/changelog.in
  ${CMAKE_BINARY_DIR}/debian-changelog)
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
install_folders(${CMAKE_INSTALL_DATADIR}/lintian/overrides COMPONENT debian)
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
# The .tar.gz, and its top folder, named by the processor as the .deb is.
set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-Linux-${DEB_ARCHITECTURE})

# The programs are linked statically: the .deb names the source packages
# whose libraries are built into them (Built-Using), at the versions this
# build linked. They are found from the libraries the compiler links, by
# the Debian packages that hold those files: glibc and gcc-12 natively,
# cross-toolchain-base and gcc-12-cross for a cross compiler.
set(BUILT_USING)
foreach(library libc.a libstdc++.a libgcc.a libgcc_eh.a)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${library}
    OUTPUT_VARIABLE library_path OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT IS_ABSOLUTE "${library_path}" OR NOT EXISTS "${library_path}")
    continue()
  endif()
  cmake_path(NORMAL_PATH library_path)
  file(REAL_PATH "${library_path}" library_real)
  # dpkg knows a file by the path its package gave, which may run through a
  # link (/lib into /usr/lib): both are asked.
  execute_process(COMMAND dpkg-query --search ${library_path} ${library_real}
    OUTPUT_VARIABLE owners ERROR_QUIET)
  # "package:architecture: path", or "package: path".
  if(NOT owners MATCHES "^([^ ,]+): ")
    continue()
  endif()
  set(owner ${CMAKE_MATCH_1})
  execute_process(COMMAND dpkg-query --show "--showformat=\${source:Package} (= \${source:Version})" ${owner}
    OUTPUT_VARIABLE source ERROR_QUIET)
  if(source MATCHES "^[a-z0-9][a-z0-9.+-]+ \\(= [^)]+\\)$")
    list(APPEND BUILT_USING "${source}")
  endif()
endforeach()
list(REMOVE_DUPLICATES BUILT_USING)
list(SORT BUILT_USING)
list(JOIN BUILT_USING ", " BUILT_USING)
# CPack has no variable for this field: it goes in as a line of its own
# after the section's.
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
if(BUILT_USING)
  string(APPEND CPACK_DEBIAN_PACKAGE_SECTION "\nBuilt-Using: ${BUILT_USING}")
endif()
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
# ... and once the package's tree is staged: folder modes, install manifests.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/packaging_staged.cmake)
set(CPACK_CONSOLEPROGRAMS_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_CONSOLEPROGRAMS_BINARY_DIR ${PROJECT_BINARY_DIR})
set(CPACK_CONSOLEPROGRAMS_FOLDER_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
include(CPack)
