// The dialogue: the questions, the reports, the sweeps and the menu.
#pragma once

#include <cstdint>

#include "console_io/console_io.h"
#include "solver/solver_state.h"

namespace laplace::solver {

// The dialogue's input statements, one per answer: the spacings dx and dy,
// one integer (a boundary value or a count), one answer letter. laplace-view
// reads saved answers through them, so a change here changes both at once.
void read_spacings(SolverState& state, console_io::ConsoleIo& io);
void read_integer(console_io::ConsoleIo& io, std::int32_t& variable);
void read_answer(SolverState& state, console_io::ConsoleIo& io);

// Runs the whole dialogue; returns 0 at its normal end.
std::int32_t run_dialogue(SolverState& state, console_io::ConsoleIo& io);

}  // namespace laplace::solver
