# The test expected_sessions (cmake/sessions.cmake): brings FOLDER, the
# scripted sessions' expected bytes written by the dialogue model, up to
# date in the native build that holds it, which the preset PRESET of
# SOURCE_DIR configures when it is not there yet.
# Usage: cmake -DFOLDER= -DPRESET= -DSOURCE_DIR= -P build-expectations.cmake
get_filename_component(build "${FOLDER}" DIRECTORY)

function(run_cmake)
  execute_process(COMMAND ${CMAKE_COMMAND} ${ARGN} WORKING_DIRECTORY "${SOURCE_DIR}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " shown "${ARGN}")
    message(FATAL_ERROR "cmake ${shown} failed")
  endif()
endfunction()

if(NOT EXISTS "${build}/CMakeCache.txt")
  message(STATUS "${build} is not configured: configuring it with the preset ${PRESET}")
  run_cmake(--preset ${PRESET})
endif()
run_cmake(--build ${build} --target laplace_expected_sessions)
