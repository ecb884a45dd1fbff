# The floating-point contract, all of it in this one file: every double
# operation rounds to IEEE double precision, every store to a 32-bit real
# rounds to nearest, and no operation is fused, reassociated, approximated or
# flushed to zero.
#  - the options every target is compiled with (on laplace_flags);
#  - the configuration refused at configure time when it would break that;
#  - laplace_add_floating_point_test(): the test `floating_point_contract`,
#    which reads the compile commands and disassembles the arithmetic's
#    object files for fused multiply-adds.
#
# Include after project() and after cmake/flags.cmake.
include_guard(GLOBAL)
include(CheckCXXSourceCompiles)

# A fused multiply-add rounds once where the results are defined with two
# roundings; the printed digits depend on it.
target_compile_options(laplace_flags INTERFACE -ffp-contract=off -fno-fast-math)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

# Flags given from outside (CXXFLAGS, CMAKE_CXX_FLAGS[_<CONFIG>], linker
# flags: -ffast-math at link time brings in code that flushes subnormals).
set(laplace_fp_flag_sets CMAKE_CXX_FLAGS CMAKE_EXE_LINKER_FLAGS)
foreach(laplace_fp_config IN LISTS CMAKE_BUILD_TYPE CMAKE_CONFIGURATION_TYPES)
  string(TOUPPER "${laplace_fp_config}" laplace_fp_config)
  list(APPEND laplace_fp_flag_sets
    CMAKE_CXX_FLAGS_${laplace_fp_config} CMAKE_EXE_LINKER_FLAGS_${laplace_fp_config})
endforeach()

set(laplace_fp_refused
  "-ffast-math" "-Ofast" "-funsafe-math-optimizations" "-fassociative-math"
  "-freciprocal-math" "-ffinite-math-only" "-fno-signed-zeros" "-fapprox-func"
  "-ffp-contract=(fast|on|fast-honor-pragmas)" "-ffp-model=fast"
  "-mfpmath=(387|both|sse\\+387|387\\+sse)" "-mdaz-ftz"
  "-fdenormal-fp-math(-f32)?=(preserve-sign|positive-zero)")
set(laplace_fp_all_flags "")
foreach(laplace_fp_set IN LISTS laplace_fp_flag_sets)
  separate_arguments(laplace_fp_list UNIX_COMMAND "${${laplace_fp_set}}")
  foreach(laplace_fp_flag IN LISTS laplace_fp_list)
    foreach(laplace_fp_pattern IN LISTS laplace_fp_refused)
      if(laplace_fp_flag MATCHES "^${laplace_fp_pattern}$")
        message(FATAL_ERROR
          "${laplace_fp_set} holds ${laplace_fp_flag}, under which the program "
          "computes other digits than the ones it must print. Remove it.")
      endif()
    endforeach()
  endforeach()
  string(APPEND laplace_fp_all_flags " ${${laplace_fp_set}}")
endforeach()

# The target itself: IEEE 32- and 64-bit reals, no excess precision (as on
# 32-bit x86 with x87 arithmetic), no fast-math mode from the compiler's own
# defaults. The result is kept per compiler and flags.
string(MD5 laplace_fp_key "${CMAKE_CXX_COMPILER};${CMAKE_CXX_COMPILER_TARGET};${laplace_fp_all_flags}")
set(CMAKE_REQUIRED_QUIET ON)
check_cxx_source_compiles([[
#include <cfloat>
#include <limits>
static_assert(FLT_EVAL_METHOD == 0, "excess precision");
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "reals are not IEEE 754");
#if defined(__FAST_MATH__) || __FINITE_MATH_ONLY__
#error fast math
#endif
int main() { return 0; }
]] LAPLACE_FP_EXACT_${laplace_fp_key})
unset(CMAKE_REQUIRED_QUIET)
if(NOT LAPLACE_FP_EXACT_${laplace_fp_key})
  message(FATAL_ERROR
    "${CMAKE_CXX_COMPILER} for ${CMAKE_SYSTEM_PROCESSOR} does not compute with plain IEEE "
    "double and single precision (FLT_EVAL_METHOD is not 0, reals are not IEEE 754, or a "
    "fast-math mode is on; a 32-bit x86 target needs -msse2 -mfpmath=sse). The program would "
    "print other digits there.")
endif()

# The test that the arithmetic (solver, console I/O, number kit, run-time)
# was compiled with -ffp-contract=off and holds no fused instruction. A
# probe compiled with contraction allowed must show one, or the check could
# not see any.
function(laplace_add_floating_point_test)
  if(LAPLACE_CROSS_TRIPLE)
    find_program(LAPLACE_OBJDUMP ${LAPLACE_CROSS_TRIPLE}-objdump REQUIRED)
  else()
    set(LAPLACE_OBJDUMP ${CMAKE_OBJDUMP})
  endif()
  add_library(laplace_fma_probe OBJECT ${PROJECT_SOURCE_DIR}/cmake/fma-probe.cpp)
  target_compile_options(laplace_fma_probe PRIVATE -O2 -ffp-contract=fast
    $<$<IN_LIST:${CMAKE_SYSTEM_PROCESSOR},x86_64;AMD64;i686>:-mfma>)
  set(objects)
  foreach(library laplace_solver laplace_console_io laplace_numbers laplace_runtime)
    list(APPEND objects $<TARGET_OBJECTS:${library}>)
  endforeach()
  add_test(NAME floating_point_contract
    COMMAND ${CMAKE_COMMAND}
      -DOBJDUMP=${LAPLACE_OBJDUMP} -DPROCESSOR=${CMAKE_SYSTEM_PROCESSOR}
      -DPROBE=$<TARGET_OBJECTS:laplace_fma_probe>
      "-DOBJECTS=$<JOIN:${objects},|>"
      -DCOMMANDS=${PROJECT_BINARY_DIR}/compile_commands.json
      -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
      -P ${PROJECT_SOURCE_DIR}/cmake/check-floating-point.cmake)
endfunction()
