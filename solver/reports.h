// The records of the two reports printed before the computation, the edge
// points and the interior start values of layer 1 (each report's heading is
// a record of the dialogue's order), and the printers of single records.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "console_io/console_io.h"
#include "runtime/float_arithmetic.h"
#include "runtime/run_time.h"
#include "solver/solver_state.h"

namespace laplace::solver {

// Layer 1's points where the mask is 1.0, and its interior points, row by
// row from the lower edge, each row from the left.
void print_edge_records(SolverState& state, console_io::ConsoleIo& io, runtime::RunTime& rt);
void print_interior_records(SolverState& state, console_io::ConsoleIo& io, runtime::RunTime& rt);

// One output statement of a single text item.
void print_text(console_io::ConsoleIo& io, std::string_view text);

// A value about to be printed, widened for its record: a floating-point
// operation, so a trap left pending by the store of that value is taken here,
// before its record is begun.
inline float value_for_record(runtime::RunTime& rt, float value) {
  (void)runtime::float_load(rt, value);
  return value;
}

// One point record: the given integers (layer, column, row or column, row),
// then the value. Inline: the sweeps print one a point.
inline void print_point(console_io::ConsoleIo& io, runtime::RunTime& rt, std::span<const std::int32_t> place,
                        float value) {
  console_io::print_point_statement(io, place, value_for_record(rt, value));
}

}  // namespace laplace::solver
