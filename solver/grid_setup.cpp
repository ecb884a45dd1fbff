#include "solver/grid_setup.h"

namespace laplace::solver {
namespace {

// Nearest 32-bit real, ties to even: exact up to 2^24 in magnitude.
float to_real(std::int32_t value) { return static_cast<float>(value); }

template <class State>
auto& boundary_of(State& s, Side side) {
  switch (side) {
    case Side::lower: return s.lower;
    case Side::right: return s.right;
    case Side::left: return s.left;
    case Side::upper: break;
  }
  return s.upper;
}

}  // namespace

std::int32_t& boundary_value(SolverState& s, Side side) { return boundary_of(s, side); }

std::int32_t boundary_value(const SolverState& s, Side side) { return boundary_of(s, side); }

void fill_edge(SolverState& s, Side side) {
  switch (side) {
    case Side::lower: {
      const float v = to_real(s.lower);
      for (int i = 1; i <= GRID_COLUMNS; ++i) s.grid.at(i, 1, 1) = v;
      return;
    }
    case Side::right: {
      const float v = to_real(s.right);
      for (int j = 2; j <= GRID_ROWS; ++j) s.grid.at(GRID_COLUMNS, j, 1) = v;
      return;
    }
    case Side::left: {
      const float v = to_real(s.left);
      for (int j = 2; j <= GRID_ROWS; ++j) s.grid.at(1, j, 1) = v;
      return;
    }
    case Side::upper: {
      // The upper corners too, over what the left and right sides wrote.
      const float v = to_real(s.upper);
      for (int i = 1; i <= GRID_COLUMNS; ++i) s.grid.at(i, GRID_ROWS, 1) = v;
      return;
    }
  }
}

void copy_edges(SolverState& s, int layer) {
  for (int i = 1; i <= GRID_COLUMNS; ++i) {
    s.grid.at(i, 1, layer) = s.grid.at(i, 1, 1);
    s.grid.at(i, GRID_ROWS, layer) = s.grid.at(i, GRID_ROWS, 1);
  }
  for (int j = 2; j <= GRID_ROWS - 1; ++j) {
    s.grid.at(1, j, layer) = s.grid.at(1, j, 1);
    s.grid.at(GRID_COLUMNS, j, layer) = s.grid.at(GRID_COLUMNS, j, 1);
  }
}

StartSteps start_steps(const SolverState& s) {
  // The sum is formed in 64 bits, so four values near the 32-bit limits still
  // give their true average; inside the 32-bit range this is the same sum.
  const std::int64_t sum = std::int64_t{s.upper} + s.lower + s.left + s.right;
  const auto start = static_cast<std::int32_t>(sum / 4);  // truncates toward zero
  return {sum, start, to_real(start)};
}

void fill_interior_start(SolverState& s) {
  const float v = start_steps(s).value;
  for (int j = 2; j <= GRID_ROWS - 1; ++j)
    for (int i = 2; i <= GRID_COLUMNS - 1; ++i) s.grid.at(i, j, 1) = v;
}

void mark_edges(SolverState& s) {
  for (int j = 1; j <= GRID_ROWS; ++j)
    for (int i = 1; i <= GRID_COLUMNS; ++i)
      if (shape::is_edge(i, j)) s.mask.at(i, j) = 1.0f;
}

void set_up_layer_one(SolverState& s) {
  for (const shape::BoundaryQuestion& q : shape::BOUNDARY_ORDER) fill_edge(s, q.side);
  fill_interior_start(s);
}

}  // namespace laplace::solver
