// The program as one object: every piece of its state, and the one entry that
// starts it. The process entry, the in-process tests and the fuzzers all run
// the program through run_program, each on a platform of its own.
#pragma once

#include "console_io/console_io.h"
#include "platform/platform.h"
#include "runtime/run_time.h"
#include "solver/solver_state.h"

namespace laplace::app {

struct Program {
  explicit Program(platform::Platform& p) : run_time(p), io(run_time) {}

  runtime::RunTime run_time;
  console_io::ConsoleIo io;
  solver::SolverState solver;
};

// Sets up the floating-point environment and the console and registers the
// console's exit action; writes nothing.
void start_up(Program& program);

// start_up, then the dialogue once, then exit_program with the dialogue's
// status; never returns.
[[noreturn]] void run_program(Program& program);

}  // namespace laplace::app
