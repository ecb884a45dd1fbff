# The same bytes in every build: laplace_add_session_tests() adds one test
# per scripted session of tests/sessions, which runs this build's program
# (through CMAKE_CROSSCOMPILING_EMULATOR when there is one: qemu-user, Wine)
# and the native reference program LAPLACE_REFERENCE_PROGRAM on it, and
# fails unless standard output, standard error and the exit status are the
# same bytes. The reference's own outcome is checked too: a `trap-` session
# ends with a floating-point error report and status 1, any other normally.
# With LAPLACE_REFERENCE_PRESET, a first test builds the reference with that
# preset when it is missing, so that a fresh clone needs nothing else.
include_guard(GLOBAL)
set(LAPLACE_REFERENCE_PRESET "" CACHE STRING
  "The preset whose build makes LAPLACE_REFERENCE_PROGRAM, when it is missing")

function(laplace_add_session_tests)
  if(NOT LAPLACE_REFERENCE_PROGRAM)
    return()
  endif()
  file(GLOB sessions CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/sessions/*.txt)
  set(runner "")
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    list(JOIN CMAKE_CROSSCOMPILING_EMULATOR "|" runner)
  endif()
  set(environment "")
  if(WIN32)
    # One Wine prefix for the build, made once before any session runs
    # (Wine reports making it on standard error).
    set(environment WINEDEBUG=-all WINEPREFIX=${PROJECT_BINARY_DIR}/wineprefix)
    add_test(NAME wine_prefix COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} wineboot --init)
    set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine ENVIRONMENT "${environment}")
  endif()
  set(fixtures "")
  if(LAPLACE_REFERENCE_PRESET)
    add_test(NAME reference_program
      COMMAND ${CMAKE_COMMAND} -DPROGRAM=${LAPLACE_REFERENCE_PROGRAM} -DPRESET=${LAPLACE_REFERENCE_PRESET}
              -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/build-reference.cmake)
    set_tests_properties(reference_program PROPERTIES FIXTURES_SETUP reference TIMEOUT 900)
    list(APPEND fixtures reference)
  endif()
  if(WIN32)
    list(APPEND fixtures wine)
  endif()
  foreach(session ${sessions})
    get_filename_component(name ${session} NAME_WE)
    add_test(NAME session.${name}
      COMMAND ${CMAKE_COMMAND}
        -DPROGRAM=$<TARGET_FILE:laplace> "-DRUNNER=${runner}"
        -DREFERENCE=${LAPLACE_REFERENCE_PROGRAM} -DSESSION=${session}
        -DOUT=${CMAKE_CURRENT_BINARY_DIR}/sessions/${name}
        -P ${PROJECT_SOURCE_DIR}/cmake/compare-session.cmake)
    set_tests_properties(session.${name} PROPERTIES LABELS sessions TIMEOUT 300
      FIXTURES_REQUIRED "${fixtures}")
    if(WIN32)
      set_tests_properties(session.${name} PROPERTIES ENVIRONMENT "${environment}")
    endif()
  endforeach()
endfunction()
