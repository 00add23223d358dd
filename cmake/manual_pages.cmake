# The manual pages: one source for both systems, man/<program>.1.in, made
# into the page of each system with cmake/manual_page.cmake. A build makes
# its own system's pages in man/ of the build folder; a Linux build makes the
# Windows pages as well, in man/windows/, so that its tests check them too.
set(MANUAL_PAGE_SCRIPT ${PROJECT_SOURCE_DIR}/cmake/manual_page.cmake)

# Sets `pages` in the caller to the pages made for `system` in `folder`.
function(add_manual_pages system folder pages)
  set(made)
  foreach(program IN LISTS PROGRAMS)
    set(source ${PROJECT_SOURCE_DIR}/man/${program}.1.in)
    add_custom_command(OUTPUT ${folder}/${program}.1
      COMMAND ${CMAKE_COMMAND} -DIN=${source} -DOUT=${folder}/${program}.1 -DSYSTEM=${system}
              -DVERSION=${PROJECT_VERSION} -P ${MANUAL_PAGE_SCRIPT}
      DEPENDS ${source} ${MANUAL_PAGE_SCRIPT}
      VERBATIM)
    list(APPEND made ${folder}/${program}.1)
  endforeach()
  set(${pages} ${made} PARENT_SCOPE)
endfunction()

if(WIN32)
  add_manual_pages(windows ${CMAKE_BINARY_DIR}/man MANUAL_PAGES)
else()
  add_manual_pages(linux ${CMAKE_BINARY_DIR}/man MANUAL_PAGES)
  add_manual_pages(windows ${CMAKE_BINARY_DIR}/man/windows WINDOWS_MANUAL_PAGES)
endif()
add_custom_target(manual_pages ALL DEPENDS ${MANUAL_PAGES} ${WINDOWS_MANUAL_PAGES})
