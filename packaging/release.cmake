# The release files, made by the target `release` of a build configured with
# -DLAPLACE_RELEASE=ON -DLAPLACE_WEB=ON (the `release` preset, and the `test`
# preset, whose build is the same) in <build>/release:
#   laplace_<version>-1_<arch>.deb        the Debian package (cpack -G DEB),
#                                         laplace.html in share/laplace;
#   laplace-<version>-windows-x86_64.zip  the Windows programs (a MinGW-w64
#                                         build of its own in <build>/windows)
#                                         with laplace.html;
#   laplace-<version>.html                the browser program alone.
# The test `release_files` opens both copies of laplace.html in Chromium;
# `windows_build` runs the Windows build's own tests (every scripted session
# under Wine against LAPLACE_REFERENCE_PROGRAM, or this build's program, and
# the floating-point check).
if(NOT LAPLACE_RELEASE)
  return()
endif()
if(NOT LAPLACE_WEB)
  message(FATAL_ERROR "the release holds the browser page: configure with -DLAPLACE_WEB=ON too")
endif()
include(ExternalProject)

set(release_dir ${PROJECT_BINARY_DIR}/release)
set(windows_dir ${PROJECT_BINARY_DIR}/windows)
set(zip laplace-${PROJECT_VERSION}-windows-x86_64.zip)
set(page laplace-${PROJECT_VERSION}.html)

set(reference ${LAPLACE_REFERENCE_PROGRAM})
if(NOT reference)
  set(reference $<TARGET_FILE:laplace>)
endif()
ExternalProject_Add(laplace-windows
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${windows_dir}
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/x86_64-w64-mingw32.cmake
    -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE} -DLAPLACE_WERROR=${LAPLACE_WERROR} -DLAPLACE_TESTS=OFF
    -DLAPLACE_BROWSER_PAGE=${LAPLACE_WEB_PAGE}
    -DLAPLACE_REFERENCE_PROGRAM=${reference}
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR>
  COMMAND ${CMAKE_CPACK_COMMAND} --config <BINARY_DIR>/CPackConfig.cmake -G ZIP -B <BINARY_DIR>
  BUILD_ALWAYS TRUE
  BUILD_BYPRODUCTS ${windows_dir}/${zip}
  INSTALL_COMMAND ""
  DEPENDS laplace-web laplace
  EXCLUDE_FROM_ALL TRUE)

add_custom_target(release
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${release_dir} ${PROJECT_BINARY_DIR}/deb
  COMMAND ${CMAKE_CPACK_COMMAND} --config ${PROJECT_BINARY_DIR}/CPackConfig.cmake -G DEB
          -B ${PROJECT_BINARY_DIR}/deb
  COMMAND ${CMAKE_COMMAND} -E make_directory ${release_dir}
  COMMAND sh -c "cp \"$0\"/*.deb \"$1\"" ${PROJECT_BINARY_DIR}/deb ${release_dir}
  COMMAND ${CMAKE_COMMAND} -E copy ${windows_dir}/${zip} ${release_dir}/${zip}
  COMMAND ${CMAKE_COMMAND} -E copy ${LAPLACE_WEB_PAGE} ${release_dir}/${page}
  COMMENT "The release files in ${release_dir}"
  VERBATIM)
add_dependencies(release laplace laplace-view laplace_package_files laplace-web laplace-windows)

add_test(NAME release_files
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/check-release.sh
          ${release_dir} ${PROJECT_VERSION} $<TARGET_FILE:laplace>)
set_tests_properties(release_files PROPERTIES TIMEOUT 600)
add_test(NAME windows_build COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${windows_dir} --output-on-failure)
set_tests_properties(windows_build PROPERTIES TIMEOUT 900)
