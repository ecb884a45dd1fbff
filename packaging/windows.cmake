# The Windows release: `cpack -G ZIP` in a build made with
# cmake/x86_64-w64-mingw32.cmake gives laplace-<version>-windows-x86_64.zip,
# one folder holding laplace.exe, laplace-view.exe, README.md, LICENSE.txt,
# the manual pages as HTML (rendered by mandoc, named laplace-manual.html and
# laplace-view-manual.html) and, when LAPLACE_BROWSER_PAGE names it (the
# release build passes it), the browser program as laplace.html. Nothing to
# install: the programs are linked statically and run from wherever they are
# unpacked.
#
# Included by packaging/CMakeLists.txt before its own CPack settings, which
# include CPack with these as well (the generator is chosen by -G ZIP); does
# nothing for other systems. The archive holds the one component "windows",
# so the Linux installation rules (manual pages under share/, the Debian
# documents) stay out of it.
if(NOT WIN32)
  return()
endif()

find_program(LAPLACE_MANDOC mandoc REQUIRED)

set(laplace_windows_docs "")
foreach(page laplace laplace-view)
  set(source ${PROJECT_SOURCE_DIR}/man/${page}.1)
  if(NOT EXISTS ${source} OR (page STREQUAL "laplace-view" AND NOT LAPLACE_VIEW))
    continue()
  endif()
  set(html ${CMAKE_CURRENT_BINARY_DIR}/${page}-manual.html)
  add_custom_command(
    OUTPUT ${html}
    COMMAND ${LAPLACE_MANDOC} -T html -O style=none ${source} > ${html}
    DEPENDS ${source}
    COMMENT "Rendering the manual page ${page}(1) as HTML"
    VERBATIM)
  list(APPEND laplace_windows_docs ${html})
endforeach()
add_custom_target(laplace_windows_docs ALL DEPENDS ${laplace_windows_docs})

set(laplace_windows_programs laplace)
if(TARGET laplace-view)
  list(APPEND laplace_windows_programs laplace-view)
endif()
install(TARGETS ${laplace_windows_programs} RUNTIME DESTINATION . COMPONENT windows)
install(FILES ${laplace_windows_docs} ${PROJECT_SOURCE_DIR}/README.md DESTINATION . COMPONENT windows)
set(LAPLACE_BROWSER_PAGE "" CACHE FILEPATH "laplace.html, the browser program, for the ZIP")
if(LAPLACE_BROWSER_PAGE)
  install(FILES ${LAPLACE_BROWSER_PAGE} DESTINATION . RENAME laplace.html COMPONENT windows)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt COMPONENT windows)

string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" laplace_windows_processor)
if(laplace_windows_processor MATCHES "^(amd64|x86_64|x64)$")
  set(laplace_windows_processor x86_64)
endif()
set(CPACK_PACKAGE_NAME laplace)
set(CPACK_PACKAGE_VENDOR "The laplace developers")
set(CPACK_PACKAGE_FILE_NAME "laplace-${PROJECT_VERSION}-windows-${laplace_windows_processor}")
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL windows)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
