// The relaxation sweeps: layer n from layer n - 1 by the five-point formula,
// every computed point printed as it is stored.
#pragma once

#include "console_io/console_io.h"
#include "runtime/run_time.h"
#include "solver/solver_state.h"

namespace laplace::solver {

// Computes and prints layers 2 to `iterations`, then the closing block.
void run_sweeps(SolverState& state, console_io::ConsoleIo& io, runtime::RunTime& rt);

}  // namespace laplace::solver
