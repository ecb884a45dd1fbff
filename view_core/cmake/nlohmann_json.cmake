# nlohmann-json, a library of headers alone, for laplace-view's core and its tests. A cross build (MinGW,
# emscripten) finds the build machine's copy, whose folder /usr/include holds
# the build machine's C library too; such a build sees the library through a
# folder that holds nothing else, so that no other header of the build
# machine's comes into the target's search path.
if(TARGET nlohmann_json::nlohmann_json)
  return()
endif()
find_package(nlohmann_json 3.10 QUIET)
if(NOT nlohmann_json_FOUND)
  find_package(nlohmann_json 3.10 QUIET NO_CMAKE_FIND_ROOT_PATH)
endif()
if(NOT nlohmann_json_FOUND)
  message(FATAL_ERROR "laplace-view needs nlohmann-json 3.10 or later, which is not installed. "
    "On Debian it is the package nlohmann-json3-dev: scripts/install-deps.sh "
    "scripts/packages-build.txt installs it with whatever else the build lacks. "
    "To build the program alone, configure with -DLAPLACE_VIEW=OFF.")
endif()
# Seen by the tests' folders too.
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES IMPORTED_GLOBAL TRUE)
if(CMAKE_CROSSCOMPILING)
  set(_laplace_json_target nlohmann_json::nlohmann_json)
  get_target_property(_laplace_json_aliased ${_laplace_json_target} ALIASED_TARGET)
  if(_laplace_json_aliased)
    set(_laplace_json_target ${_laplace_json_aliased})
  endif()
  find_path(_laplace_json_include nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  set(_laplace_json_only ${CMAKE_BINARY_DIR}/nlohmann_json_include)
  file(MAKE_DIRECTORY ${_laplace_json_only})
  file(CREATE_LINK ${_laplace_json_include}/nlohmann ${_laplace_json_only}/nlohmann SYMBOLIC)
  set_target_properties(${_laplace_json_target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${_laplace_json_only})
endif()
