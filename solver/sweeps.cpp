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

// coefficient = dx^2 dy^2 / (2 dy^2 + 2 dx^2), rounded to 32 bits, every
// operation checked as it is made: the definition.
void compute_coefficient_checked(SolverState& s, runtime::RunTime& rt) {
  const double dx = float_load(rt, s.dx);
  const double dy = float_load(rt, s.dy);
  const double a = float_multiply(rt, float_multiply(rt, dy, dy), 2.0);
  const double b = float_multiply(rt, float_multiply(rt, dx, dx), 2.0);
  const double d = float_add(rt, a, b);
  const double p = float_multiply(rt, float_multiply(rt, dy, dy), float_multiply(rt, dx, dx));
  s.coefficient = float_store(rt, float_divide(rt, p, d));
}

// The same with plain operations (sweep_arithmetic.h), made again checked
// where a check could fire. With dx and dy finite, one fires only for 0 / 0
// (dx and dy both zero: the quotient is a NaN) or an overflow of the store
// (the coefficient is infinite); a NaN or an infinity among dx and dy
// reaches the quotient too.
void compute_coefficient(SolverState& s, runtime::RunTime& rt) {
  const CoefficientSteps c = coefficient_steps(s.dx, s.dy);
  if (rt.float_environment.has_pending || !std::isfinite(c.coefficient)) [[unlikely]] {
    compute_coefficient_checked(s, rt);
    return;
  }
  s.coefficient = c.coefficient;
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
  const PointSteps p = point_steps(neighbours_of(s.grid, i, j, from), s.dx, s.dy, s.coefficient);
  if (!std::isfinite(p.term_y) || !std::isfinite(p.value)) [[unlikely]] return false;
  s.term_x = p.term_x;
  s.term_y = p.term_y;
  s.grid.at(i, j, to) = p.value;
  return true;
}

}  // namespace

void begin_layer(SolverState& s, std::int64_t n) {
  // A layer beyond the grid reuses one whose edges are in place already.
  if (n <= MAX_LAYERS) copy_edges(s, storage_layer(n));
}

void run_sweeps(SolverState& s, console_io::ConsoleIo& io, runtime::RunTime& rt) {
  compute_coefficient(s, rt);

  // 64-bit layer numbers: the count may be the largest 32-bit value.
  for (std::int64_t n = 2; n <= s.iterations; ++n) {
    const int from = storage_layer(n - 1);
    const int to = storage_layer(n);
    begin_layer(s, n);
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
