// The dialogue: the questions, the reports, the sweeps and the menu.
#pragma once

#include <cstdint>

#include "console_io/console_io.h"
#include "runtime/run_time.h"
#include "solver/solver_state.h"

namespace laplace::solver {

// Runs the whole dialogue; returns 0 at its normal end.
std::int32_t run_dialogue(SolverState& state, console_io::ConsoleIo& io, runtime::RunTime& rt);

}  // namespace laplace::solver
