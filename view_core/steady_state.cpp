/*
 * Builds the five-point equations for the interior points as a dense augmented matrix and solves
 * them by Gaussian elimination with partial pivoting, then back substitution. Each edge
 * neighbour's weighted value is moved to the right side. The settings overload stores the boundary
 * values through the solver's own set-up, reads the edge points back and passes them to the
 * spacing overload. The distance overloads give the largest absolute gap between a layer and a
 * solved result.
 */
#include "view_core/steady_state.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "solver/grid_setup.h"

namespace laplace::view {
namespace {

constexpr std::size_t N = INTERIOR_POINTS;

// Position of interior point (i, j) in INTERIOR_ORDER, or N for an edge point.
std::size_t unknown_of(int i, int j) {
  // Linear search over the interior order; any point not in it, edge or otherwise, yields N, which
  // callers test against.
  for (std::size_t k = 0; k < N; ++k)
    if (INTERIOR_ORDER[k].column == i && INTERIOR_ORDER[k].row == j) return k;
  return N;
}

}  // namespace

SteadyState steady_state(double dx, double dy, const std::array<double, GRID_POINTS>& edges) {
  SteadyState result;
  result.status = SteadyStatus::no_solution;
  const double ax = 1.0 / (dx * dx), ay = 1.0 / (dy * dy);
  // A zero spacing makes a coefficient infinite and a huge one underflows it to zero; either way
  // the result keeps no_solution. A negative spacing behaves like its magnitude, since only its
  // square is used.
  if (!std::isfinite(ax) || !std::isfinite(ay) || ax == 0.0 || ay == 0.0) return result;

  std::array<std::array<double, N + 1>, N> m{};  // the system with its right side
  for (std::size_t k = 0; k < N; ++k) {
    const auto [i, j] = INTERIOR_ORDER[k];
    // Example: dx = 1, dy = 2 gives ax = 1, ay = 0.25 and a diagonal of 2.5.
    m[k][k] = 2.0 * ax + 2.0 * ay;
    const std::array<std::pair<Point, double>, 4> neighbours = {
        {{{i - 1, j}, ax}, {{i + 1, j}, ax}, {{i, j - 1}, ay}, {{i, j + 1}, ay}}};
    for (const auto& [p, weight] : neighbours) {
      const std::size_t u = unknown_of(p.column, p.row);
      // An interior neighbour becomes a coefficient on the left; an edge neighbour is known, so
      // its weighted value moves to the right side.
      if (u < N) m[k][u] -= weight;
      else m[k][N] += weight * edges[static_cast<std::size_t>(grid_index(p.column, p.row))];
    }
  }
  // Gaussian elimination with partial pivoting.
  for (std::size_t c = 0; c < N; ++c) {
    std::size_t pivot = c;
    for (std::size_t r = c + 1; r < N; ++r)
      if (std::fabs(m[r][c]) > std::fabs(m[pivot][c])) pivot = r;
    // A zero or non-finite pivot means no unique finite solution, so the result goes back still
    // marked no_solution.
    if (m[pivot][c] == 0.0 || !std::isfinite(m[pivot][c])) return result;
    std::swap(m[c], m[pivot]);
    for (std::size_t r = c + 1; r < N; ++r) {
      const double f = m[r][c] / m[c][c];
      for (std::size_t q = c; q <= N; ++q) m[r][q] -= f * m[c][q];
    }
  }
  // Counts c from N - 1 down to 0; the test decrements before the body, so the unsigned index
  // never wraps.
  for (std::size_t c = N; c-- > 0;) {
    double sum = m[c][N];
    for (std::size_t q = c + 1; q < N; ++q) sum -= m[c][q] * result.values[q];
    result.values[c] = sum / m[c][c];
    // An overflow returns early with status no_solution and values only partly filled.
    if (!std::isfinite(result.values[c])) return result;
  }
  result.status = SteadyStatus::solved;
  return result;
}

SteadyState steady_state(const Settings& s) {
  // Any missing setting gives a default-constructed result rather than a system built on guesses.
  if (!s.dx || !s.dy || !s.lower || !s.right || !s.left || !s.upper) return {};
  // The edges as the program's set-up stores them.
  const auto grid = std::make_unique<solver::SolverState>();
  grid->lower = *s.lower;
  grid->right = *s.right;
  grid->left = *s.left;
  grid->upper = *s.upper;
  // Filling each side and then reading layer 1 back gives the edge values exactly as the solver's
  // set-up stores them.
  for (const solver::shape::BoundaryQuestion& q : solver::shape::BOUNDARY_ORDER) solver::fill_edge(*grid, q.side);
  std::array<double, GRID_POINTS> edges{};
  for (const Point p : EDGE_ORDER)
    edges[static_cast<std::size_t>(grid_index(p.column, p.row))] = grid->grid.at(p.column, p.row, 1);
  return steady_state(*s.dx, *s.dy, edges);
}

double distance(const std::array<double, INTERIOR_POINTS>& values, const SteadyState& steady) {
  if (steady.status != SteadyStatus::solved) return std::nan("");
  double largest = 0.0;
  for (std::size_t k = 0; k < values.size(); ++k) {
    const double d = std::fabs(values[k] - steady.values[k]);
    // A non-finite difference, such as NaN for a point not shown, makes the whole distance NaN
    // instead of being skipped.
    if (!std::isfinite(d)) return std::nan("");
    largest = std::max(largest, d);
  }
  return largest;
}

double distance(const Interior& layer, const SteadyState& steady) {
  if (steady.status != SteadyStatus::solved) return std::nan("");
  std::array<double, INTERIOR_POINTS> values{};
  for (std::size_t k = 0; k < layer.size(); ++k) values[k] = layer[k].value();  // NaN when not shown
  return distance(values, steady);
}

}  // namespace laplace::view
