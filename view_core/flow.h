// The flow of a layer, as laplace-view computes it from the printed values
// (the program computes none of it): the velocity at each point, the
// equipotential lines (contours of the potential at round values) and the
// arrows that draw the velocity. The page's JavaScript draws the same
// geometry from the same numbers, so every step is stated here exactly,
// with only +, -, x, / and comparisons of IEEE doubles (each correctly
// rounded, the same in C++ and JavaScript) and exact operations (floor,
// ceil, abs, negation, multiplication and division by 2 or 4).
//
// Positions. Point (column i, row j) lies at x = i - 1 (0 to 6, to the
// right) and y = j - 1 (0 to 4, upwards): "grid units", one a column or a
// row apart. A drawing puts a point in the middle of its cell; in a grid of
// cells W wide and H high whose lower left corner is at (left, bottom), the
// point (x, y) is at left + (x + 0.5) W across and bottom - (y + 0.5) H down
// the page. The drawing is to the grid's proportions when W / H = |dx| / |dy|;
// otherwise it says so, and the arrows do not cross the lines at right angles.
//
// The values. phi(i, j) is the layer's value at the point as the model holds
// it: the 32-bit real that the printed text stands for (the interior from the
// layer, the edges from the pass's layer 1). A corner is never used: no update
// reads it, and its value is only the last side the set-up stored there.
//
// Velocity, V = grad phi: u = d phi / dx across (towards higher columns),
// v = d phi / dy upwards (towards higher rows), so the flow runs from low to
// high potential. With a = |dx| and b = |dy| (the program uses its spacings
// only squared, so a negative spacing means the grid of its magnitude; read as
// x growing to the left, it would flip u's sign and the number but not the
// arrow drawn), at every point but the four corners:
//   u = (phi(i+1, j) - phi(i-1, j)) / (2 a)   when both are points and neither
//                                              is a corner (central);
//   u = (phi(i+1, j) - phi(i, j)) / a         when only the right one is
//                                              (one-sided, forward);
//   u = (phi(i, j) - phi(i-1, j)) / a         when only the left one is
//                                              (one-sided, backward);
// and v likewise with rows and b. 2 a is formed first, then the difference,
// then the quotient. Every non-corner point has at least one usable
// neighbour each way, so every one of the 31 gets a velocity, unless a value
// it uses is not known or not finite, or a spacing is zero or not known.
//
// Arrows. For each point with a velocity, its displacement in grid units
// per unit of time is X = u / a, Y = v / b. With m the largest of |X| and |Y|
// over the layer's points: no arrows when m is 0 (no flow); else the time
// T = ARROW_REACH / m, and the arrow of a point at (x, y) runs from
// (x - X T / 2, y - Y T / 2) to (x + X T / 2, y + Y T / 2) (X T and Y T
// formed first): the way the flow carries a particle in time T, centred on
// the point, the fastest reaching ARROW_REACH of a cell across or up. Drawn
// on the grid's cells, arrows share the grid's proportions, like the lines.
//
// Levels. Over the 31 non-corner values (all of them known and finite, else
// no lines): lo the least, hi the greatest; no lines when lo = hi. With
// p(e) = 1 multiplied by 10 e times for e >= 0, and 1 / p(-e) for e < 0, and
// dec(n, e) = n x p(e) for e >= 0 and n / p(-e) for e < 0 (n an integer):
//   r = (hi - lo) / MAX_LEVELS;
//   e = 0; while dec(1, e) > r: e = e - 1; while dec(1, e + 1) <= r: e = e + 1;
//   the step is dec(s, e) for the first s of 1, 2, 5 with dec(s, e) >= r,
//   else dec(1, e + 1) (s = 1, e = e + 1);
//   the levels are dec(k s, e) for the integers k from floor(lo / dec(s, e))
//   to ceil(hi / dec(s, e)) in increasing order, each kept when
//   lo < dec(k s, e) < hi.
// So at most MAX_LEVELS levels, each a round number k s x 10^e.
//
// Lines. Cells are the squares of four neighbouring points, (i, j) to
// (i + 1, j + 1) for i 1 to 6 and j 1 to 4, taken row by row from the lower
// left. A cell holding a corner is one triangle, its other three points in
// the order (i, j), (i + 1, j), (i + 1, j + 1), (i, j + 1) without the
// corner. Every other cell is four triangles around its centre c at
// (x + 0.5, y + 0.5) with phi(c) = (((phi(a) + phi(b)) + phi(c')) + phi(d)) / 4
// for its points a = (i, j), b = (i + 1, j), c' = (i + 1, j + 1),
// d = (i, j + 1): the triangles (a, b, c), (b, c', c), (c', d, c), (d, a, c).
// For each level L (increasing) and each triangle in that order: a vertex is
// high when phi >= L. With one or two of three high, the line crosses the
// two sides whose ends differ, taken in the order (first, second), (second,
// third), (third, first) of the triangle's vertices; on a side from its low
// end l to its high end h, t = (L - phi(l)) / (phi(h) - phi(l)) and the
// point is (x(l) + t (x(h) - x(l)), y(l) + t (y(h) - y(l))). The segment runs
// from the first side's point to the second's.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "view_core/run_model.h"

namespace laplace::view {

inline constexpr double ARROW_REACH = 0.8;  // of a cell, for the fastest point
inline constexpr int MAX_LEVELS = 10;

// The values of a whole layer, 35 in grid order: the pass's layer 1 with
// the frame's interior in place.
std::array<Reading, GRID_POINTS> layer_values(const Pass& pass, const Frame& frame);

bool is_corner(int column, int row);

enum class FlowStatus { known, no_spacings, zero_spacing };

// The magnitudes of a pass's spacings, and whether a velocity can be had.
struct FlowSpacings {
  FlowStatus status = FlowStatus::no_spacings;
  double dx = 0.0;  // |dx|, when known
  double dy = 0.0;
};
FlowSpacings flow_spacings(const Settings& settings);

struct Velocity {
  double u = 0.0;
  double v = 0.0;
};
using Velocities = std::array<std::optional<Velocity>, GRID_POINTS>;

// The velocity at each point of a layer (grid order); none at the corners,
// none at all unless the spacings are known and not zero.
Velocities velocities(const std::array<Reading, GRID_POINTS>& layer, const FlowSpacings& spacings);

struct Arrow {
  int column = 0;
  int row = 0;
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;  // tail and head, grid units
  // No flow to show at the point: tail and head the same, so that no way
  // could be pointed; drawn as a dot.
  bool still() const { return x1 == x2 && y1 == y2; }
};

struct ArrowField {
  std::vector<Arrow> arrows;  // grid order
  double time = 0.0;          // T; 0 when there are no arrows
  double fastest = 0.0;       // the largest speed sqrt(u^2 + v^2), for the key
};
ArrowField arrows(const Velocities& velocities, const FlowSpacings& spacings);

// A level k s x 10^e: its digits as an integer and the power of ten, and the
// double it is drawn at, dec(k s, e).
struct Level {
  std::int64_t digits = 0;
  int exponent = 0;
  double value = 0.0;
};

struct Segment {
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;  // grid units
};

struct ContourLine {
  Level level;
  std::vector<Segment> segments;
};

struct Contours {
  bool drawn = false;  // false: a value is not known or not finite
  Level step;          // the step between levels (digits 1, 2 or 5)
  std::vector<ContourLine> lines;
};
Contours contours(const std::array<Reading, GRID_POINTS>& layer);

// dec(n, e) above.
double decimal_value(std::int64_t digits, int exponent);

}  // namespace laplace::view
