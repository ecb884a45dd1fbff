// The program as one object: every piece of its state, and the one entry that
// starts it. The process entry, the in-process tests and the fuzzers all run
// the program through run_program, each on a platform of its own.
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

// Binds `platform`, sets up the floating-point environment and the console,
// registers the console's exit action, then runs the dialogue once and ends
// through exit_program with its status; never returns.
[[noreturn]] void run_program(Program& program, platform::Platform& platform);

}  // namespace laplace::app
