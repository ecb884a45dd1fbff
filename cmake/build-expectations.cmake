# The test reference_program (cmake/sessions.cmake): builds PROGRAM, the
# native reference of the build comparison, with the preset PRESET of
# SOURCE_DIR when it is not there yet.
# Usage: cmake -DPROGRAM= -DPRESET= -DSOURCE_DIR= -P build-reference.cmake
if(EXISTS "${PROGRAM}")
  return()
endif()
message(STATUS "${PROGRAM} is missing: building it with the preset ${PRESET}")
foreach(step "--preset;${PRESET}" "--build;--preset;${PRESET};--target;laplace")
  execute_process(COMMAND ${CMAKE_COMMAND} ${step} WORKING_DIRECTORY "${SOURCE_DIR}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake ${step} failed")
  endif()
endforeach()
if(NOT EXISTS "${PROGRAM}")
  message(FATAL_ERROR "the preset ${PRESET} did not make ${PROGRAM}")
endif()
