/*
 * Prints the two reports of layer 1 that come before the sweeps, and single text records, each as
 * one output statement.
 */
#include "solver/reports.h"

#include <array>

namespace laplace::solver {

void print_text(console_io::ConsoleIo& io, std::string_view text) {
  console_io::begin_output(io);
  console_io::put_text(io, text.data(), static_cast<std::int32_t>(text.size()));
  console_io::end_output(io);
}

void print_edge_records(SolverState& s, console_io::ConsoleIo& io, runtime::RunTime& rt) {
  // Edge points are chosen by the mask, so nothing prints unless mark_edges has run first; points
  // go row by row from row 1.
  for (int j = 1; j <= GRID_ROWS; ++j)
    for (int i = 1; i <= GRID_COLUMNS; ++i)
      if (s.mask.at(i, j) == 1.0f) print_point(io, rt, std::array{i, j}, s.grid.at(i, j, 1));
}

void print_interior_records(SolverState& s, console_io::ConsoleIo& io, runtime::RunTime& rt) {
  for (int j = 2; j <= GRID_ROWS - 1; ++j)
    for (int i = 2; i <= GRID_COLUMNS - 1; ++i) print_point(io, rt, std::array{i, j}, s.grid.at(i, j, 1));
}

}  // namespace laplace::solver
