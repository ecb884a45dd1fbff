# One session of the build comparison (cmake/sessions.cmake): runs PROGRAM
# (under RUNNER, a |-separated command, when given) on SESSION and fails
# unless its standard output, standard error and exit status are the bytes
# of EXPECTED.out, EXPECTED.err and EXPECTED.status, which the dialogue model
# wrote. The outputs are kept in OUT.out and OUT.err.
# Usage: cmake -DPROGRAM= -DRUNNER= -DSESSION= -DEXPECTED= -DOUT= -P compare-session.cmake
get_filename_component(name "${SESSION}" NAME_WE)
foreach(part out err status)
  if(NOT EXISTS "${EXPECTED}.${part}")
    message(FATAL_ERROR "${EXPECTED}.${part} is missing: the dialogue model has not written the "
                        "sessions' expected bytes (build the target laplace_expected_sessions natively)")
  endif()
endforeach()
get_filename_component(folder "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
string(REPLACE "|" ";" runner "${RUNNER}")
execute_process(COMMAND ${runner} "${PROGRAM}"
  INPUT_FILE "${SESSION}" OUTPUT_FILE "${OUT}.out" ERROR_FILE "${OUT}.err" RESULT_VARIABLE status)

set(failed 0)
foreach(part "out;output" "err;error")
  list(GET part 1 what)
  list(GET part 0 part)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${EXPECTED}.${part}" "${OUT}.${part}"
    RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(SEND_ERROR "${name}: standard ${what} of this build differs from the expected bytes "
                       "(${OUT}.${part} against ${EXPECTED}.${part})")
    set(failed 1)
  endif()
endforeach()
file(READ "${EXPECTED}.status" expected_status)
if(NOT status STREQUAL expected_status)
  message(SEND_ERROR "${name}: exit status ${status}, expected ${expected_status}")
  set(failed 1)
endif()
if(failed)
  message(FATAL_ERROR "${name}: this build does not print the expected bytes")
endif()
file(SIZE "${OUT}.out" size)
message(STATUS "${name}: ${size} bytes, as expected")
