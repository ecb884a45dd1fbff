// The program as one object: every piece of its state, and the one entry that
// starts it. The process entry, the in-process tests and the fuzzers all run
// the program through run_program, each on a platform of its own.
#pragma once

#include "console_io/console_io.h"
#include "platform/platform.h"
#include "runtime/run_time.h"
#include "solver/solver_state.h"

namespace laplace::app {

// Constant-initialised, so that a static Program costs nothing at start-up:
// its bytes are zero before the process runs a single instruction.
struct Program {
  constexpr Program() : io(run_time) {}
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  runtime::RunTime run_time;
  console_io::ConsoleIo io;
  solver::SolverState solver;
};

// Binds `platform`, sets up the floating-point environment and the console
// and registers the console's exit action; writes nothing.
void start_up(Program& program, platform::Platform& platform);

// start_up, then the dialogue once, then exit_program with the dialogue's
// status; never returns.
[[noreturn]] void run_program(Program& program, platform::Platform& platform);

}  // namespace laplace::app
