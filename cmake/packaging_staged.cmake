# Read by cpack once it has installed a package's tree into its staging
# folder, before it makes the package (CPACK_PRE_BUILD_SCRIPTS).

# cpack makes the staging folder and the install prefix in it itself, with
# the umask taken off their mode; in a package every folder is 0755.
file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(path IN LISTS staged)
  if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
    file(CHMOD "${path}" DIRECTORY_PERMISSIONS ${CPACK_CONSOLEPROGRAMS_FOLDER_PERMISSIONS})
  endif()
endforeach()

# The staging install has written the build's install manifests anew, with
# the staging paths (or, for the .deb, the paths under /usr). The manifests
# of the last install from the build are put back as packaging_cpack.cmake
# kept them, so that removing the files a manifest lists removes that
# install, whether cpack ran since or not.
foreach(manifest IN LISTS CPACK_CONSOLEPROGRAMS_MANIFESTS)
  set(kept "${CPACK_CONSOLEPROGRAMS_KEPT_MANIFESTS}/${manifest}")
  if(EXISTS "${kept}")
    file(COPY_FILE "${kept}" "${CPACK_CONSOLEPROGRAMS_BINARY_DIR}/${manifest}")
  else()
    file(REMOVE "${CPACK_CONSOLEPROGRAMS_BINARY_DIR}/${manifest}")
  endif()
endforeach()
