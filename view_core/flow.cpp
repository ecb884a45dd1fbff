/*
 * Derives a flow picture from one printed layer. velocities gives finite-difference derivatives,
 * arrows scales them into drawable segments, and contours draws lines at rounded levels.
 * layer_values assembles the full grid from pass.start and a frame's interior. Only points shown
 * with a finite value count, and corners are skipped. Points sit at (i - 1, j - 1) in grid units.
 */
#include "view_core/flow.h"

#include <algorithm>
#include <cmath>

namespace laplace::view {
namespace {

constexpr std::size_t at(int i, int j) { return static_cast<std::size_t>(grid_index(i, j)); }

bool usable(int i, int j) { return i >= 1 && i <= GRID_COLUMNS && j >= 1 && j <= GRID_ROWS && !is_corner(i, j); }

// The value of each point as printed, where it is shown and finite.
using Values = std::array<std::optional<double>, GRID_POINTS>;

Values values_of(const std::array<Reading, GRID_POINTS>& layer) {
  Values out{};
  for (std::size_t k = 0; k < layer.size(); ++k)
    if (layer[k].shown() && std::isfinite(layer[k].value())) out[k] = layer[k].value();
  return out;
}

std::optional<double> known_value(const Values& layer, int i, int j) { return layer[at(i, j)]; }

// The derivative along one direction at (i, j): (di, dj) is one step that
// way, `spacing` its length.
std::optional<double> derivative(const Values& layer, int i, int j, int di, int dj,
                                 double spacing) {
  // Central difference when both sides are usable, e.g. 3 and 7 with spacing 0.5 give (7 - 3) / 1
  // = 4; the point's own value is not needed.
  const bool ahead = usable(i + di, j + dj), behind = usable(i - di, j - dj);
  if (ahead && behind) {
    const auto p = known_value(layer, i + di, j + dj), q = known_value(layer, i - di, j - dj);
    if (!p || !q) return std::nullopt;
    const double twice = 2.0 * spacing;
    return (*p - *q) / twice;
  }
  // Otherwise a one-sided difference between the point and its usable neighbour, always taken in
  // the direction of increasing index.
  const auto here = known_value(layer, i, j);
  const auto other = known_value(layer, ahead ? i + di : i - di, ahead ? j + dj : j - dj);
  if (!here || !other) return std::nullopt;
  return ahead ? (*other - *here) / spacing : (*here - *other) / spacing;
}

// The point where the level crosses the side from l to h (phi(l) < L <= phi(h)).
struct Vertex {
  double x, y, phi;
};

std::pair<double, double> crossing(const Vertex& a, const Vertex& b, double level) {
  // Ordering by phi makes a shared side give the same point from either triangle; callers pass one
  // vertex below the level and one at or above it, so the divisor is never zero.
  const Vertex& l = a.phi < b.phi ? a : b;
  const Vertex& h = a.phi < b.phi ? b : a;
  const double t = (level - l.phi) / (h.phi - l.phi);
  return {l.x + t * (h.x - l.x), l.y + t * (h.y - l.y)};
}

void contour_triangle(const std::array<Vertex, 3>& v, double level, std::vector<Segment>& out) {
  const std::array<bool, 3> high = {v[0].phi >= level, v[1].phi >= level, v[2].phi >= level};
  const int count = int{high[0]} + int{high[1]} + int{high[2]};
  // With the vertices split across the level, exactly two sides change, and one segment joins
  // their crossings.
  if (count == 0 || count == 3) return;
  std::array<std::pair<double, double>, 2> ends{};
  int found = 0;
  for (int k = 0; k < 3 && found < 2; ++k) {
    const int n = (k + 1) % 3;
    if (high[static_cast<std::size_t>(k)] != high[static_cast<std::size_t>(n)])
      ends[static_cast<std::size_t>(found++)] =
          crossing(v[static_cast<std::size_t>(k)], v[static_cast<std::size_t>(n)], level);
  }
  out.push_back({ends[0].first, ends[0].second, ends[1].first, ends[1].second});
}

}  // namespace

bool is_corner(int i, int j) { return (i == 1 || i == GRID_COLUMNS) && (j == 1 || j == GRID_ROWS); }

std::array<Reading, GRID_POINTS> layer_values(const Pass& pass, const Frame& frame) {
  // Edges come from the set-up's reports; only the interior comes from the frame, in record order.
  std::array<Reading, GRID_POINTS> grid = pass.start;
  for (std::size_t k = 0; k < INTERIOR_ORDER.size(); ++k)
    grid[at(INTERIOR_ORDER[k].column, INTERIOR_ORDER[k].row)] = frame.interior[k];
  return grid;
}

FlowSpacings flow_spacings(const Settings& s) {
  FlowSpacings f;
  // f stays default-constructed when dx or dy is missing or not finite; signs are dropped.
  if (!s.dx || !s.dy || !std::isfinite(*s.dx) || !std::isfinite(*s.dy)) return f;
  f.dx = std::fabs(*s.dx);
  f.dy = std::fabs(*s.dy);
  f.status = f.dx == 0.0 || f.dy == 0.0 ? FlowStatus::zero_spacing : FlowStatus::known;
  return f;
}

Velocities velocities(const std::array<Reading, GRID_POINTS>& shown, const FlowSpacings& spacings) {
  Velocities out{};
  if (spacings.status != FlowStatus::known) return out;
  const Values layer = values_of(shown);
  for (int j = 1; j <= GRID_ROWS; ++j)
    for (int i = 1; i <= GRID_COLUMNS; ++i) {
      if (is_corner(i, j)) continue;
      const auto u = derivative(layer, i, j, 1, 0, spacings.dx);
      const auto v = derivative(layer, i, j, 0, 1, spacings.dy);
      if (u && v && std::isfinite(*u) && std::isfinite(*v)) out[at(i, j)] = Velocity{*u, *v};
    }
  return out;
}

ArrowField arrows(const Velocities& velocities, const FlowSpacings& spacings) {
  ArrowField field;
  if (spacings.status != FlowStatus::known) return field;
  double largest = 0.0;
  for (const auto& v : velocities)
    if (v) {
      // largest is the biggest component in grid steps per unit time; fastest is the largest
      // magnitude in the spacings' units.
      largest = std::max({largest, std::fabs(v->u / spacings.dx), std::fabs(v->v / spacings.dy)});
      field.fastest = std::max(field.fastest, std::sqrt(v->u * v->u + v->v * v->v));
    }
  if (largest == 0.0) return field;
  // time lets the largest component cover ARROW_REACH grid steps, e.g. u 2 with dx 0.5 is 4 steps
  // per unit time.
  field.time = ARROW_REACH / largest;
  for (int j = 1; j <= GRID_ROWS; ++j)
    for (int i = 1; i <= GRID_COLUMNS; ++i) {
      const auto& v = velocities[at(i, j)];
      if (!v) continue;
      // Each arrow is centred on its point, half the displacement to each side.
      const double hx = (v->u / spacings.dx) * field.time / 2.0;
      const double hy = (v->v / spacings.dy) * field.time / 2.0;
      const double x = i - 1, y = j - 1;
      field.arrows.push_back({i, j, x - hx, y - hy, x + hx, y + hy});
    }
  return field;
}

double decimal_value(std::int64_t digits, int exponent) {
  double p = 1.0;
  // A negative exponent divides, so decimal_value(25, -1) gives 2.5.
  for (int k = 0; k < (exponent < 0 ? -exponent : exponent); ++k) p *= 10.0;
  const auto n = static_cast<double>(digits);
  return exponent >= 0 ? n * p : n / p;
}

Contours contours(const std::array<Reading, GRID_POINTS>& shown) {
  Contours out;
  const Values layer = values_of(shown);
  std::array<double, GRID_POINTS> phi{};
  double lo = INFINITY, hi = -INFINITY;
  for (int j = 1; j <= GRID_ROWS; ++j)
    for (int i = 1; i <= GRID_COLUMNS; ++i) {
      if (is_corner(i, j)) continue;
      const auto v = known_value(layer, i, j);
      // One unknown non-corner point leaves the layer undrawn.
      if (!v) return out;
      phi[at(i, j)] = *v;
      lo = std::min(lo, *v);
      hi = std::max(hi, *v);
    }
  out.drawn = true;
  if (!(lo < hi)) return out;

  // e ends with 10^e <= r < 10^(e+1); the step is the first of 1, 2 or 5 times 10^e reaching r,
  // else 10^(e+1). E.g. r 3.7 gives 5, r 7 gives 10.
  const double r = (hi - lo) / MAX_LEVELS;
  int e = 0;
  while (decimal_value(1, e) > r) --e;
  while (decimal_value(1, e + 1) <= r) ++e;
  std::int64_t s = 0;
  for (const std::int64_t candidate : {1, 2, 5})
    if (decimal_value(candidate, e) >= r) {
      s = candidate;
      break;
    }
  if (s == 0) {
    s = 1;
    ++e;
  }
  const double step = decimal_value(s, e);
  out.step = {s, e, step};

  // Levels are whole multiples of step strictly between lo and hi; lo -3, hi 12 and step 5 give k
  // from -1 to 3, keeping 0, 5 and 10.
  const double first = std::floor(lo / step), last = std::ceil(hi / step);
  for (double k = first; k <= last; k += 1.0) {
    const auto digits = static_cast<std::int64_t>(k) * s;
    const double value = decimal_value(digits, e);
    if (lo < value && value < hi) out.lines.push_back({{digits, e, value}, {}});
  }

  for (ContourLine& line : out.lines)
    for (int j = 1; j < GRID_ROWS; ++j)
      for (int i = 1; i < GRID_COLUMNS; ++i) {
        const auto vertex = [&](int c, int rw) {
          return Vertex{static_cast<double>(c - 1), static_cast<double>(rw - 1), phi[at(c, rw)]};
        };
        const std::array<Vertex, 4> square = {vertex(i, j), vertex(i + 1, j), vertex(i + 1, j + 1), vertex(i, j + 1)};
        const std::array<bool, 4> corner = {is_corner(i, j), is_corner(i + 1, j), is_corner(i + 1, j + 1),
                                            is_corner(i, j + 1)};
        // A square touching a grid corner uses the triangle of its other three points.
        if (corner[0] || corner[1] || corner[2] || corner[3]) {
          std::array<Vertex, 3> t{};
          std::size_t n = 0;
          for (std::size_t k = 0; k < 4; ++k)
            if (!corner[k]) t[n++] = square[k];
          contour_triangle(t, line.level.value, line.segments);
          continue;
        }
        // Otherwise four triangles meet at the centre, which takes the mean of the four values.
        const Vertex centre{square[0].x + 0.5, square[0].y + 0.5,
                            (((square[0].phi + square[1].phi) + square[2].phi) + square[3].phi) / 4.0};
        for (std::size_t k = 0; k < 4; ++k)
          contour_triangle({square[k], square[(k + 1) % 4], centre}, line.level.value, line.segments);
      }
  return out;
}

}  // namespace laplace::view
