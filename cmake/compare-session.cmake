# One session of the build comparison (cmake/sessions.cmake): runs REFERENCE
# and PROGRAM (under RUNNER, a |-separated command, when given) on SESSION and
# fails unless their standard output, standard error and exit status are the
# same bytes. Outputs are kept in OUT.{reference,build}.{out,err}.
# Usage: cmake -DPROGRAM= -DRUNNER= -DREFERENCE= -DSESSION= -DOUT= -P compare-session.cmake
if(NOT EXISTS "${REFERENCE}")
  message(FATAL_ERROR "the reference program ${REFERENCE} is not built: "
                      "build it first (cmake --workflow --preset test)")
endif()
get_filename_component(name "${SESSION}" NAME_WE)
get_filename_component(folder "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
string(REPLACE "|" ";" runner "${RUNNER}")

function(run_session which)
  execute_process(COMMAND ${ARGN}
    INPUT_FILE "${SESSION}" OUTPUT_FILE "${OUT}.${which}.out" ERROR_FILE "${OUT}.${which}.err"
    RESULT_VARIABLE status)
  set(${which}_status "${status}" PARENT_SCOPE)
endfunction()
run_session(reference "${REFERENCE}")
run_session(build ${runner} "${PROGRAM}")

# Identical outputs prove little unless the reference shows what the session
# is meant to show.
file(READ "${OUT}.reference.err" reference_err)
if(name MATCHES "^trap-")
  if(NOT reference_status STREQUAL "1" OR NOT reference_err MATCHES "floating-point error")
    message(FATAL_ERROR "${name}: the reference ended with status ${reference_status}, "
                        "not with a floating-point error report and status 1")
  endif()
elseif(NOT reference_status STREQUAL "0" OR NOT reference_err STREQUAL "")
  message(FATAL_ERROR "${name}: the reference ended with status ${reference_status} and "
                      "standard error: ${reference_err}")
endif()

set(failed 0)
foreach(part "out;output" "err;error")
  list(GET part 1 what)
  list(GET part 0 part)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OUT}.reference.${part}" "${OUT}.build.${part}"
    RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(SEND_ERROR "${name}: standard ${what} of this build differs from the reference's "
                       "(${OUT}.build.${part} against ${OUT}.reference.${part})")
    set(failed 1)
  endif()
endforeach()
if(NOT build_status STREQUAL reference_status)
  message(SEND_ERROR "${name}: exit status ${build_status}, the reference's ${reference_status}")
  set(failed 1)
endif()
if(failed)
  message(FATAL_ERROR "${name}: this build does not print the reference's bytes")
endif()
file(SIZE "${OUT}.build.out" size)
message(STATUS "${name}: ${size} bytes, the same as the reference's")
