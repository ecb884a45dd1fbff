// The dialogue: the questions, the reports, the sweeps and the menu, in the
// order of dialogue_order.h.
#pragma once

#include <cstdint>

#include "console_io/console_io.h"
#include "console_io/input_result.h"
#include "runtime/run_time.h"
#include "solver/dialogue_order.h"
#include "solver/solver_state.h"

namespace laplace::solver {

// The input statement of a question, into its variables of `state`; a
// refused answer is returned, not raised. laplace-view reads saved answers
// through it, so a change here changes both at once.
console_io::InputResult read_question(SolverState& state, console_io::ConsoleIo& io, shape::QuestionKind question);

// Runs the whole dialogue; returns 0 at its normal end. A refused answer
// ends the program with its run-time error report.
std::int32_t run_dialogue(SolverState& state, console_io::ConsoleIo& io, runtime::RunTime& rt);

}  // namespace laplace::solver
