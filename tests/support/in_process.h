// Runs the whole program in-process on a fake platform.
#pragma once

#include <memory>
#include <string>

#include "app/program.h"
#include "tests/support/fake_platform.h"

namespace laplace::testing {

// A fresh program for one run on its own fake platform.
struct Program {
  FakePlatform platform;
  std::unique_ptr<app::Program> program = std::make_unique<app::Program>();

  // Runs the program as the process entry does; returns the exit status.
  int run();
};

// The program started as the process entry starts it (app::start_up) but
// without the dialogue, for tests that make single statements on it.
struct StartedProgram : Program {
  StartedProgram();
};

struct Session {
  std::string out;
  std::string err;
  int status;
};

// A session with standard input and output redirected (files or pipes); a
// `piece_seed` other than 0 delivers the input in pieces of random size.
Session run_redirected(const std::string& input, std::uint64_t piece_seed = 0);

// A session at a terminal: both standard handles character devices, one
// typed line per read.
Session run_at_console(const std::string& input);

}  // namespace laplace::testing
