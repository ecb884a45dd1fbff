# Read by cpack before it builds the package (CPACK_PROJECT_CONFIG_FILE):
# the time stamps in the package are those of the last commit, so that two
# builds of one commit give the same bytes. A SOURCE_DATE_EPOCH set by the
# caller wins; without git (a source tarball) the files keep their times.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  find_program(LAPLACE_GIT git)
  if(LAPLACE_GIT)
    execute_process(
      COMMAND ${LAPLACE_GIT} log -1 --format=%ct
      WORKING_DIRECTORY "@PROJECT_SOURCE_DIR@"
      OUTPUT_VARIABLE commit_time
      OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE git_status
      ERROR_QUIET)
    if(git_status EQUAL 0 AND commit_time MATCHES "^[0-9]+$")
      set(ENV{SOURCE_DATE_EPOCH} "${commit_time}")
    endif()
  endif()
endif()
