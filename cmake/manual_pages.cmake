# The manual pages: one source for both systems, man/<program>.1.in, made
# into the page of each system with cmake/manual_page.cmake.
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

# Each build makes its own system's pages in man/; a Linux build makes the
# Windows pages as well, in man/windows/, so that its tests check them too.
set(manual_systems_posix linux windows)
set(manual_systems_win32 windows)
list(POP_FRONT manual_systems_${PLATFORM} own_system)
add_manual_pages(${own_system} ${CMAKE_BINARY_DIR}/man MANUAL_PAGES)
set(OTHER_MANUAL_PAGES)
foreach(system IN LISTS manual_systems_${PLATFORM})
  add_manual_pages(${system} ${CMAKE_BINARY_DIR}/man/${system} pages)
  list(APPEND OTHER_MANUAL_PAGES ${pages})
endforeach()
add_custom_target(manual_pages ALL DEPENDS ${MANUAL_PAGES} ${OTHER_MANUAL_PAGES})
