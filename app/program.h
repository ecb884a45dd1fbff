// The program as one object: every piece of its state, its start-up and the
// one entry that runs it. The process entry, laplace-view's answer reader,
// the in-process tests, the fuzzers and the benchmarks all start the program
// through start_up, each on a platform of its own.
#pragma once

#include "console_io/console_io.h"
#include "platform/platform.h"
#include "runtime/run_time.h"
#include "solver/solver_state.h"

namespace laplace::app {

// Every member starts as zero, so that a static Program is all zero pages
// (.bss): the executable carries none of its bytes, and start-up copies none.
struct Program {
  runtime::RunTime run_time;
  console_io::ConsoleIo io;
  solver::SolverState solver;
};

// Binds `platform`, opens the console, enables the floating-point traps and
// registers the console's exit action: the program ready for its dialogue,
// or for single statements.
void start_up(Program& program, platform::Platform& platform);

// start_up, then the dialogue once, then the end through exit_program with
// its status; never returns.
[[noreturn]] void run_program(Program& program, platform::Platform& platform);

}  // namespace laplace::app
