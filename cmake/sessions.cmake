# The same bytes in every build, measured against the dialogue model of the
# test support (tests/support/dialogue_model.h), which works the sessions
# out apart from the program:
#  - laplace_add_session_expectations(): in a native build, the target
#    laplace_expected_sessions, which writes with the model what every
#    scripted session of tests/sessions must give, in
#    <build>/expected-sessions/<name>.{out,err,status};
#  - laplace_add_session_tests(): given LAPLACE_EXPECTED_SESSIONS (such a
#    folder), one test per session (`session.<name>`) that runs this build's
#    program on it (through CMAKE_CROSSCOMPILING_EMULATOR when there is one:
#    qemu-user, Wine) and fails unless standard output, standard error and
#    the exit status are those bytes. With LAPLACE_EXPECTATIONS_PRESET, a
#    first test writes them with that native preset's build, configured
#    when it is missing, so that a fresh clone needs nothing else.
# A native build with the test suite compares its own program with the model
# in tests/scripted_sessions_test.cpp.
include_guard(GLOBAL)

function(laplace_add_session_expectations)
  file(GLOB sessions CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/sessions/*.txt)
  add_executable(laplace_session_expectations
    ${PROJECT_SOURCE_DIR}/tests/support/session_expectations.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/dialogue_model.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/files.cpp)
  target_link_libraries(laplace_session_expectations PRIVATE laplace_flags)
  set(folder ${PROJECT_BINARY_DIR}/expected-sessions)
  set(outputs "")
  foreach(session ${sessions})
    get_filename_component(name ${session} NAME_WE)
    list(APPEND outputs ${folder}/${name}.out ${folder}/${name}.err ${folder}/${name}.status)
  endforeach()
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND laplace_session_expectations ${folder} ${sessions}
    DEPENDS laplace_session_expectations ${sessions}
    COMMENT "Working out every scripted session's bytes with the dialogue model"
    VERBATIM)
  add_custom_target(laplace_expected_sessions ALL DEPENDS ${outputs})
endfunction()

function(laplace_add_session_tests)
  if(NOT LAPLACE_EXPECTED_SESSIONS)
    return()
  endif()
  file(GLOB sessions CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/sessions/*.txt)
  set(runner "")
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    list(JOIN CMAKE_CROSSCOMPILING_EMULATOR "|" runner)
  endif()
  set(environment "")
  set(fixtures "")
  if(WIN32)
    # One Wine prefix for the build, made once before any session runs
    # (Wine reports making it on standard error).
    set(environment WINEDEBUG=-all WINEPREFIX=${PROJECT_BINARY_DIR}/wineprefix)
    add_test(NAME wine_prefix COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} wineboot --init)
    set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine ENVIRONMENT "${environment}")
    list(APPEND fixtures wine)
  endif()
  if(LAPLACE_EXPECTATIONS_PRESET)
    add_test(NAME expected_sessions
      COMMAND ${CMAKE_COMMAND} -DFOLDER=${LAPLACE_EXPECTED_SESSIONS} -DPRESET=${LAPLACE_EXPECTATIONS_PRESET}
              -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/build-expectations.cmake)
    set_tests_properties(expected_sessions PROPERTIES FIXTURES_SETUP expectations TIMEOUT 900)
    list(APPEND fixtures expectations)
  endif()
  foreach(session ${sessions})
    get_filename_component(name ${session} NAME_WE)
    add_test(NAME session.${name}
      COMMAND ${CMAKE_COMMAND}
        -DPROGRAM=$<TARGET_FILE:laplace> "-DRUNNER=${runner}" -DSESSION=${session}
        -DEXPECTED=${LAPLACE_EXPECTED_SESSIONS}/${name} -DOUT=${CMAKE_CURRENT_BINARY_DIR}/sessions/${name}
        -P ${PROJECT_SOURCE_DIR}/cmake/compare-session.cmake)
    set_tests_properties(session.${name} PROPERTIES LABELS sessions TIMEOUT 300
      FIXTURES_REQUIRED "${fixtures}" ENVIRONMENT "${environment}")
  endforeach()
endfunction()
