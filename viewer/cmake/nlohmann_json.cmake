# nlohmann-json, a library of headers alone. A cross build (MinGW,
# emscripten) looks for packages only in its target's root, where Debian does
# not put it; the build machine's copy serves every target, through a folder
# that holds nothing else, so that no other header of the build machine's
# comes into the target's search path.
if(TARGET nlohmann_json::nlohmann_json)
  return()
endif()
find_package(nlohmann_json 3.10 QUIET)
if(NOT nlohmann_json_FOUND)
  find_package(nlohmann_json 3.10 REQUIRED NO_CMAKE_FIND_ROOT_PATH)
  get_target_property(_laplace_json_include nlohmann_json::nlohmann_json INTERFACE_INCLUDE_DIRECTORIES)
  set(_laplace_json_only ${CMAKE_BINARY_DIR}/nlohmann_json_include)
  file(MAKE_DIRECTORY ${_laplace_json_only})
  file(CREATE_LINK ${_laplace_json_include}/nlohmann ${_laplace_json_only}/nlohmann SYMBOLIC)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${_laplace_json_only})
endif()
