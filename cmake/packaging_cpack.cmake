# Read by cpack before it makes each package (CPACK_PROJECT_CONFIG_FILE).

# Every time stamp in the packages is the commit's, so that two builds of one
# commit give the same packages: SOURCE_DATE_EPOCH when it is given, else the
# time of the last commit, else (a source tree without .git, as unpacked from
# `git archive`, which stamps every file with the commit's time) the time of
# the top CMakeLists.txt. Taken here rather than at configure time, so that a
# commit made since is seen.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(source ${CPACK_CONSOLEPROGRAMS_SOURCE_DIR})
  set(epoch "")
  if(EXISTS ${source}/.git)
    # The folder may belong to another user (a root build in a user's clone).
    execute_process(COMMAND git -C ${source} -c safe.directory=${source} log -1 --format=%ct
      OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(NOT epoch MATCHES "^[0-9]+$")
    file(TIMESTAMP ${source}/CMakeLists.txt epoch "%s" UTC)
  endif()
  # cpack reads the variable from its own environment.
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()

# The lintian override belongs to the .deb alone.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CPACK_INSTALL_CMAKE_PROJECTS}"
    "${CPACK_CONSOLEPROGRAMS_BINARY_DIR};${CPACK_PACKAGE_NAME};debian;/")
endif()

# The build's install manifests as the last install from the build left
# them; packaging_staged.cmake puts them back after the staging install.
set(CPACK_CONSOLEPROGRAMS_MANIFESTS install_manifest.txt install_manifest_debian.txt)
set(CPACK_CONSOLEPROGRAMS_KEPT_MANIFESTS
  ${CPACK_CONSOLEPROGRAMS_BINARY_DIR}/CMakeFiles/install-manifests-before-cpack)
file(REMOVE_RECURSE ${CPACK_CONSOLEPROGRAMS_KEPT_MANIFESTS})
file(MAKE_DIRECTORY ${CPACK_CONSOLEPROGRAMS_KEPT_MANIFESTS})
foreach(manifest IN LISTS CPACK_CONSOLEPROGRAMS_MANIFESTS)
  if(EXISTS ${CPACK_CONSOLEPROGRAMS_BINARY_DIR}/${manifest})
    file(COPY_FILE ${CPACK_CONSOLEPROGRAMS_BINARY_DIR}/${manifest}
      ${CPACK_CONSOLEPROGRAMS_KEPT_MANIFESTS}/${manifest})
  endif()
endforeach()
