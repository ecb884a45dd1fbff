// The two reports printed before the computation: the edge points and the
// interior start values of layer 1.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "console_io/console_io.h"
#include "solver/solver_state.h"

namespace laplace::solver {

void print_boundary_report(SolverState& state, console_io::ConsoleIo& io);
void print_initial_report(SolverState& state, console_io::ConsoleIo& io);

// One output statement of a single text item.
void print_text(console_io::ConsoleIo& io, std::string_view text);

// One point record: the given integers (layer, column, row or column, row),
// then the value.
void print_point(console_io::ConsoleIo& io, std::initializer_list<std::int32_t> place, float value);

}  // namespace laplace::solver
