# The release files, made by the target `release` of a build configured with
# -DLAPLACE_RELEASE=ON -DLAPLACE_WEB=ON (the `release` preset, and the `test`
# preset, whose build is the same) in <build>/release:
#   laplace_<version>-1_<arch>.deb        the Debian package (cpack -G DEB),
#                                         laplace.html in share/laplace;
#   laplace-<version>-windows-x86_64.zip  the Windows programs with
#                                         laplace.html (the preset
#                                         mingw-x86_64, built in <build>/windows);
#   laplace-<version>.html                the browser program alone.
# Their tests: `release_files` checks the files (what the ZIP holds and what
# its programs need, both copies of laplace.html opened in Chromium);
# `windows_build` runs the Windows build's own tests (every scripted session
# under Wine against the dialogue model's bytes, written here, and the
# floating-point check); `windows_under_wine` runs its programs beside this
# build's on the redirected edge cases (tests/windows/check-under-wine.sh).
if(NOT LAPLACE_RELEASE)
  return()
endif()
if(NOT LAPLACE_WEB)
  message(FATAL_ERROR "the release holds the browser page: configure with -DLAPLACE_WEB=ON too")
endif()
if(NOT CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
  message(FATAL_ERROR "the release's Debian package needs dpkg")
endif()
include(ExternalProject)

set(release_dir ${PROJECT_BINARY_DIR}/release)
set(windows_dir ${PROJECT_BINARY_DIR}/windows)
set(deb ${CPACK_PACKAGE_NAME}_${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}_${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}.deb)
set(zip laplace-${PROJECT_VERSION}-windows-x86_64.zip)
set(page laplace-${PROJECT_VERSION}.html)

# The preset's build, with the page for its ZIP and this build's expected
# bytes of the sessions in place of the test build's.
ExternalProject_Add(laplace-windows
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${windows_dir}
  CONFIGURE_COMMAND ${CMAKE_COMMAND} --preset mingw-x86_64 -S <SOURCE_DIR> -B <BINARY_DIR>
    -DLAPLACE_BROWSER_PAGE=${LAPLACE_WEB_PAGE}
    -DLAPLACE_EXPECTED_SESSIONS=${PROJECT_BINARY_DIR}/expected-sessions -DLAPLACE_EXPECTATIONS_PRESET=
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR>
  COMMAND ${CMAKE_CPACK_COMMAND} --config <BINARY_DIR>/CPackConfig.cmake -G ZIP -B <BINARY_DIR>
  BUILD_ALWAYS TRUE
  BUILD_BYPRODUCTS ${windows_dir}/${zip}
  INSTALL_COMMAND ""
  DEPENDS laplace-web laplace_expected_sessions
  EXCLUDE_FROM_ALL TRUE)

add_custom_target(release
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${release_dir} ${PROJECT_BINARY_DIR}/deb
  COMMAND ${CMAKE_CPACK_COMMAND} --config ${PROJECT_BINARY_DIR}/CPackConfig.cmake -G DEB
          -B ${PROJECT_BINARY_DIR}/deb
  COMMAND ${CMAKE_COMMAND} -E make_directory ${release_dir}
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_BINARY_DIR}/deb/${deb} ${release_dir}/${deb}
  COMMAND ${CMAKE_COMMAND} -E copy ${windows_dir}/${zip} ${release_dir}/${zip}
  COMMAND ${CMAKE_COMMAND} -E copy ${LAPLACE_WEB_PAGE} ${release_dir}/${page}
  COMMENT "The release files in ${release_dir}"
  VERBATIM)
add_dependencies(release laplace laplace-view laplace_package_files laplace-web laplace-windows)

add_test(NAME release_files
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/check-release.sh
          ${release_dir} ${PROJECT_VERSION} $<TARGET_FILE:laplace>)
set_tests_properties(release_files PROPERTIES TIMEOUT 600)
# Both under one Wine server and prefix, one after the other.
add_test(NAME windows_build COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${windows_dir} --output-on-failure)
add_test(NAME windows_under_wine
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/windows/check-under-wine.sh
          $<TARGET_FILE:laplace> ${windows_dir}/app/laplace.exe
          $<TARGET_FILE:laplace-view> ${windows_dir}/viewer/laplace-view.exe)
set_tests_properties(windows_build windows_under_wine PROPERTIES TIMEOUT 900 RESOURCE_LOCK wine)
set_tests_properties(windows_under_wine PROPERTIES ENVIRONMENT WINEPREFIX=${windows_dir}/wineprefix)
