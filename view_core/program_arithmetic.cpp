#include "view_core/program_arithmetic.h"

#include <memory>

#include "solver/grid_setup.h"

namespace laplace::view {

// STAND-IN: restated from the program's sweeps until the solver exposes them.
CoefficientSteps coefficient_steps(float dx, float dy) {
  CoefficientSteps c;
  const double x = dx, y = dy;
  c.dy_squared = y * y;
  c.a = c.dy_squared * 2.0;
  c.dx_squared = x * x;
  c.b = c.dx_squared * 2.0;
  c.d = c.a + c.b;
  c.p = c.dy_squared * c.dx_squared;
  c.quotient = c.p / c.d;
  c.coefficient = static_cast<float>(c.quotient);
  return c;
}

// STAND-IN: restated from the program's sweeps until the solver exposes them.
UpdateSteps update_steps(const Neighbours& n, float dx, float dy, float coefficient) {
  UpdateSteps u;
  const double x = dx, y = dy;
  u.sx = static_cast<double>(n.right) + static_cast<double>(n.left);
  u.dx_squared = x * x;
  u.quotient_x = u.sx / u.dx_squared;
  u.term_x = static_cast<float>(u.quotient_x);
  u.sy = static_cast<double>(n.upper) + static_cast<double>(n.lower);
  u.dy_squared = y * y;
  u.term_y = u.sy / u.dy_squared;
  u.term_y_stored = static_cast<float>(u.term_y);
  u.r = u.term_y + static_cast<double>(u.term_x);
  u.product = u.r * static_cast<double>(coefficient);
  u.value = static_cast<float>(u.product);
  return u;
}

std::array<float, GRID_POINTS> layer_one(std::int32_t lower, std::int32_t right, std::int32_t left,
                                         std::int32_t upper) {
  // The program's own set-up, on a state of its own.
  const auto s = std::make_unique<solver::SolverState>();
  s->lower = lower;
  s->right = right;
  s->left = left;
  s->upper = upper;
  for (const solver::shape::BoundaryQuestion& q : solver::shape::BOUNDARY_ORDER) solver::fill_edge(*s, q.side);
  solver::fill_interior_start(*s);
  std::array<float, GRID_POINTS> out{};
  for (int j = 1; j <= GRID_ROWS; ++j)
    for (int i = 1; i <= GRID_COLUMNS; ++i) out[static_cast<std::size_t>(grid_index(i, j))] = s->grid.at(i, j, 1);
  return out;
}

// STAND-IN: restated from the program's set-up until the solver exposes it.
StartSteps start_steps(std::int32_t lower, std::int32_t right, std::int32_t left, std::int32_t upper) {
  StartSteps s;
  s.sum = std::int64_t{upper} + lower + left + right;
  s.start = static_cast<std::int32_t>(s.sum / 4);
  s.value = static_cast<float>(s.start);
  return s;
}

// STAND-IN: restated from the program's sweeps until the solver exposes it.
int storage_layer(std::int64_t n) {
  if (n <= solver::MAX_LAYERS) return static_cast<int>(n);
  constexpr std::int64_t REUSED = solver::MAX_LAYERS - 1;
  return static_cast<int>(2 + (n - 2) % REUSED);
}

}  // namespace laplace::view
