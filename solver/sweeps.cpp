#include "solver/sweeps.h"

#include <array>
#include <cmath>
#include <cstddef>

#include "runtime/float_arithmetic.h"
#include "solver/dialogue_shape.h"
#include "solver/dialogue_texts.h"
#include "solver/grid_setup.h"
#include "solver/reports.h"

namespace laplace::solver {
namespace {

using runtime::float_add;
using runtime::float_divide;
using runtime::float_load;
using runtime::float_multiply;
using runtime::float_store;

// Where layer n is kept. Layers beyond the grid reuse layers 2 to 1000 in
// turn, so that layer n - 1 is always still there when layer n is computed,
// and layer 1 and the edges are never overwritten.
int storage_layer(std::int64_t n) {
  if (n <= MAX_LAYERS) return static_cast<int>(n);
  constexpr std::int64_t REUSED = MAX_LAYERS - 1;  // layers 2 to 1000
  return static_cast<int>(2 + (n - 2) % REUSED);
}

// coefficient = dx^2 dy^2 / (2 dy^2 + 2 dx^2), rounded to 32 bits.
void compute_coefficient(SolverState& s, runtime::RunTime& rt) {
  const double dx = float_load(rt, s.dx);
  const double dy = float_load(rt, s.dy);
  const double a = float_multiply(rt, float_multiply(rt, dy, dy), 2.0);
  const double b = float_multiply(rt, float_multiply(rt, dx, dx), 2.0);
  const double d = float_add(rt, a, b);
  const double p = float_multiply(rt, float_multiply(rt, dy, dy), float_multiply(rt, dx, dx));
  s.coefficient = float_store(rt, float_divide(rt, p, d));
}

// Layer `to`'s point (i, j) from layer `from`, every operation checked as it
// is made: the definition of the update.
void update_point_checked(SolverState& s, runtime::RunTime& rt, int i, int j, int from, int to) {
  const PotentialGrid& g = s.grid;
  const double sx = float_add(rt, float_load(rt, g.at(i + 1, j, from)), float_load(rt, g.at(i - 1, j, from)));
  const double dx = float_load(rt, s.dx);
  s.term_x = float_store(rt, float_divide(rt, sx, float_multiply(rt, dx, dx)));
  const double sy = float_add(rt, float_load(rt, g.at(i, j + 1, from)), float_load(rt, g.at(i, j - 1, from)));
  const double dy = float_load(rt, s.dy);
  // The update uses the vertical term at double precision; its 32-bit copy
  // is stored all the same, and that store can overflow.
  const double ty = float_divide(rt, sy, float_multiply(rt, dy, dy));
  s.term_y = float_store(rt, ty);
  const double r = float_add(rt, ty, float_load(rt, s.term_x));
  s.grid.at(i, j, to) = float_store(rt, float_multiply(rt, r, float_load(rt, s.coefficient)));
}

// The same update with plain IEEE operations, the same ones in the same
// order; false when a check could have fired, and the point must be made
// again by update_point_checked. A check fires only on a result that is a
// NaN (invalid operation), an infinity (division by zero) or a store beyond
// the 32-bit range (overflow). A NaN or an infinity in the horizontal term
// reaches the new value (an infinite term_x makes r infinite or a NaN); one
// in the vertical term and an overflow of its store show in its 32-bit copy;
// the new value's own show in its 32-bit copy.
bool update_point_unchecked(SolverState& s, int i, int j, int from, int to) {
  const PotentialGrid& g = s.grid;
  const double dx = s.dx;
  const double dy = s.dy;
  const double sx = static_cast<double>(g.at(i + 1, j, from)) + static_cast<double>(g.at(i - 1, j, from));
  const float term_x = static_cast<float>(sx / (dx * dx));
  const double sy = static_cast<double>(g.at(i, j + 1, from)) + static_cast<double>(g.at(i, j - 1, from));
  const double ty = sy / (dy * dy);
  const float term_y = static_cast<float>(ty);
  const double r = ty + static_cast<double>(term_x);
  const float value = static_cast<float>(r * static_cast<double>(s.coefficient));
  if (!std::isfinite(term_y) || !std::isfinite(value)) [[unlikely]] return false;
  s.term_x = term_x;
  s.term_y = term_y;
  s.grid.at(i, j, to) = value;
  return true;
}

}  // namespace

void run_sweeps(SolverState& s, console_io::ConsoleIo& io, runtime::RunTime& rt) {
  compute_coefficient(s, rt);

  // 64-bit layer numbers: the count may be the largest 32-bit value.
  for (std::int64_t n = 2; n <= s.iterations; ++n) {
    const int from = storage_layer(n - 1);
    const int to = storage_layer(n);
    // A layer beyond the grid reuses one whose edges are in place already.
    if (n <= MAX_LAYERS) copy_edges(s, to);
    for (int j = 2; j <= GRID_ROWS - 1; ++j) {
      for (int i = 2; i <= GRID_COLUMNS - 1; ++i) {
        // A pending trap is taken by the point's first operation.
        if (rt.float_environment.has_pending || !update_point_unchecked(s, i, j, from, to)) [[unlikely]] {
          update_point_checked(s, rt, i, j, from, to);
        }
        print_point(io, rt, std::array{static_cast<std::int32_t>(n), i, j}, s.grid.at(i, j, to));
      }
    }
    print_text(io, texts::BLANK);
  }
  print_text(io, texts::BLANK);
  // The closing record: edge points, so the boundary values as converted.
  // Each value is widened for the record before the record is begun, where
  // a trap left pending by the coefficient's store is taken.
  std::array<float, shape::CLOSING_POINTS.size()> closing{};
  for (std::size_t k = 0; k < closing.size(); ++k) {
    const shape::GridPoint& p = shape::CLOSING_POINTS[k];
    copy_edges(s, p.layer);
    closing[k] = value_for_record(rt, s.grid.at(p.column, p.row, p.layer));
  }
  console_io::begin_output(io);
  for (const float v : closing) console_io::put_real(io, v);
  console_io::end_output(io);
  print_text(io, texts::BLANK);
}

}  // namespace laplace::solver
