// The flow: velocities, arrows and equipotential lines, against fields
// whose derivatives and level lines are known in closed form, and against
// the model of a real run.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "view_core/flow.h"
#include "view_core/model_json.h"
#include "view_core/run_reader.h"
#include "viewer/tests/process.h"

namespace laplace::view {
namespace {

using Layer = std::array<Reading, GRID_POINTS>;

// A value as the model holds one: the 32-bit real, shown as printed.
Reading reading(double v) { return Reading(std::bit_cast<std::uint32_t>(static_cast<float>(v))); }

// A layer with phi(x, y) at every point, x = column - 1, y = row - 1.
Layer field(const std::function<double(double, double)>& phi) {
  Layer layer;
  for (int j = 1; j <= GRID_ROWS; ++j)
    for (int i = 1; i <= GRID_COLUMNS; ++i)
      layer[static_cast<std::size_t>(grid_index(i, j))] = reading(phi(i - 1, j - 1));
  return layer;
}

FlowSpacings spacings(double dx, double dy) { return flow_spacings(Settings{dx, dy, 0, 0, 0, 0, 0}); }

const Velocity& at(const Velocities& v, int i, int j) {
  const auto& p = v[static_cast<std::size_t>(grid_index(i, j))];
  EXPECT_TRUE(p.has_value()) << i << "," << j;
  static const Velocity none{NAN, NAN};
  return p ? *p : none;
}

TEST(Flow, LinearPotentialHasItsGradientEverywhereButTheCorners) {
  // phi = 3 X + 5 Y in lengths, X = x |dx|, Y = y |dy|: u = 3, v = 5 by every
  // difference, central or one-sided; a negative spacing is its magnitude.
  for (const auto& spacing : {std::pair{1.0, 1.0}, std::pair{0.5, 2.0}, std::pair{-0.25, 4.0}, std::pair{2.0, -0.5}}) {
    const double dx = spacing.first, dy = spacing.second;
    SCOPED_TRACE(std::to_string(dx) + " " + std::to_string(dy));
    const Layer layer = field([&](double x, double y) { return 3 * x * std::fabs(dx) + 5 * y * std::fabs(dy); });
    const Velocities v = velocities(layer, spacings(dx, dy));
    for (int j = 1; j <= GRID_ROWS; ++j)
      for (int i = 1; i <= GRID_COLUMNS; ++i) {
        if (is_corner(i, j)) {
          EXPECT_FALSE(v[static_cast<std::size_t>(grid_index(i, j))]) << i << "," << j;
          continue;
        }
        EXPECT_DOUBLE_EQ(at(v, i, j).u, 3.0) << i << "," << j;
        EXPECT_DOUBLE_EQ(at(v, i, j).v, 5.0) << i << "," << j;
      }
  }
}

TEST(Flow, DifferencesAreCentralInsideAndOneSidedAtTheEdges) {
  // phi = X^2 with |dx| = 2: a central difference gives 2 X exactly; a
  // forward one from X gives 2 X + 2, a backward one 2 X - 2 (X = 2 x).
  const Layer layer = field([](double x, double) { return (2 * x) * (2 * x); });
  const Velocities v = velocities(layer, spacings(-2.0, 1.0));
  struct Case {
    int i, j;
    double u;
    const char* why;
  };
  for (const Case c : {Case{4, 3, 12.0, "interior: central"}, Case{2, 2, 4.0, "interior next to an edge: central"},
                       Case{1, 3, 2.0, "left edge: forward"}, Case{7, 3, 22.0, "right edge: backward"},
                       Case{2, 1, 6.0, "lower edge, the corner to its left: forward"},
                       Case{6, 5, 18.0, "upper edge, the corner to its right: backward"},
                       Case{4, 1, 12.0, "lower edge away from the corners: central"}}) {
    EXPECT_DOUBLE_EQ(at(v, c.i, c.j).u, c.u) << c.why;
    EXPECT_DOUBLE_EQ(at(v, c.i, c.j).v, 0.0) << c.why;
  }
  // The same along the rows: phi = Y^2 with |dy| = 3, Y = 3 y.
  const Layer rows = field([](double, double y) { return (3 * y) * (3 * y); });
  const Velocities w = velocities(rows, spacings(1.0, 3.0));
  EXPECT_DOUBLE_EQ(at(w, 3, 3).v, 12.0);  // central at Y = 6
  EXPECT_DOUBLE_EQ(at(w, 3, 1).v, 3.0);   // forward from Y = 0
  EXPECT_DOUBLE_EQ(at(w, 3, 5).v, 21.0);  // backward from Y = 12
  EXPECT_DOUBLE_EQ(at(w, 1, 2).v, 9.0);   // forward: the corner below is not used
  EXPECT_DOUBLE_EQ(at(w, 7, 4).v, 15.0);  // backward from Y = 9: the corner above is not used
}

TEST(Flow, NoVelocityWithoutSpacingsOrValues) {
  const Layer layer = field([](double x, double y) { return x + y; });
  for (const Settings& s : {Settings{}, Settings{0.0, 1.0, 0, 0, 0, 0, 0}, Settings{1.0, 0.0, 0, 0, 0, 0, 0}}) {
    const Velocities v = velocities(layer, flow_spacings(s));
    for (const auto& p : v) EXPECT_FALSE(p);
    EXPECT_TRUE(arrows(v, flow_spacings(s)).arrows.empty());
  }
  EXPECT_EQ(flow_spacings(Settings{}).status, FlowStatus::no_spacings);
  EXPECT_EQ(flow_spacings(Settings{0.0, 1.0, 0, 0, 0, 0, 0}).status, FlowStatus::zero_spacing);

  // A value not printed (a layer cut short) or not finite takes the
  // velocity of the points that use it, and no other.
  Layer cut = layer;
  cut[static_cast<std::size_t>(grid_index(4, 3))] = Reading();
  cut[static_cast<std::size_t>(grid_index(6, 2))] = reading(INFINITY);
  const Velocities v = velocities(cut, spacings(1, 1));
  for (int j = 1; j <= GRID_ROWS; ++j)
    for (int i = 1; i <= GRID_COLUMNS; ++i) {
      const bool uses_cut = (j == 3 && (i == 3 || i == 5)) || (i == 4 && (j == 2 || j == 4));
      const bool uses_infinite = (j == 2 && (i == 5 || i == 7)) || (i == 6 && (j == 1 || j == 3));
      const bool expected = !is_corner(i, j) && !uses_cut && !uses_infinite;
      EXPECT_EQ(v[static_cast<std::size_t>(grid_index(i, j))].has_value(), expected) << i << "," << j;
    }
}

TEST(Flow, ArrowsShowTheDisplacementInOneTimeCentredOnThePoint) {
  // u = 3, v = 5 everywhere with |dx| = 0.5, |dy| = 2: 6 columns and 2.5
  // rows per unit of time; the larger, 6, reaches 0.8 of a cell.
  const Layer layer = field([](double x, double y) { return 3 * x * 0.5 + 5 * y * 2; });
  const FlowSpacings s = spacings(0.5, 2.0);
  const ArrowField a = arrows(velocities(layer, s), s);
  ASSERT_EQ(a.arrows.size(), 31u);
  EXPECT_DOUBLE_EQ(a.time, 0.8 / 6);
  EXPECT_DOUBLE_EQ(a.fastest, std::sqrt(34.0));
  for (const Arrow& r : a.arrows) {
    EXPECT_FALSE(is_corner(r.column, r.row));
    EXPECT_DOUBLE_EQ((r.x1 + r.x2) / 2, r.column - 1);
    EXPECT_DOUBLE_EQ((r.y1 + r.y2) / 2, r.row - 1);
    EXPECT_NEAR(r.x2 - r.x1, 0.8, 1e-15);
    EXPECT_NEAR(r.y2 - r.y1, 0.8 * 2.5 / 6, 1e-15);
  }
  // A still field: no arrows.
  const FlowSpacings one = spacings(1, 1);
  EXPECT_TRUE(arrows(velocities(field([](double, double) { return 7.0; }), one), one).arrows.empty());
}

TEST(Flow, LevelsAreRoundAndAtMostTen) {
  struct Case {
    double lo, hi;
    std::int64_t step;
    int exponent;
    std::vector<std::int64_t> levels;  // digits, at 10^exponent
  };
  for (const Case& c : {
           Case{0, 100, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
           Case{0, 1, 1, -1, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
           Case{-3, 7.5, 2, 0, {-2, 0, 2, 4, 6}},
           Case{25, 100, 1, 1, {3, 4, 5, 6, 7, 8, 9}},
           Case{0.5, 0.75, 5, -2, {55, 60, 65, 70}},
           Case{-400, -100, 5, 1, {-35, -30, -25, -20, -15}},
           Case{16777216, 2147483648.0, 5, 8, {5, 10, 15, 20}},
       }) {
    SCOPED_TRACE(std::to_string(c.lo) + " to " + std::to_string(c.hi));
    // The two values at two points, the rest in between.
    const Layer layer = field([&](double x, double y) {
      return x == 2 && y == 2 ? c.hi : x == 3 && y == 2 ? c.lo : (c.lo + c.hi) / 2;
    });
    const Contours k = contours(layer);
    ASSERT_TRUE(k.drawn);
    EXPECT_EQ(k.step.digits, c.step);
    EXPECT_EQ(k.step.exponent, c.exponent);
    std::vector<std::int64_t> levels;
    for (const ContourLine& line : k.lines) {
      levels.push_back(line.level.digits);
      EXPECT_EQ(line.level.exponent, c.exponent);
    }
    EXPECT_EQ(levels, c.levels);
  }
  // A flat layer has none; one with a value unknown is not drawn.
  EXPECT_TRUE(contours(field([](double, double) { return 25.0; })).lines.empty());
  Layer cut = field([](double x, double) { return x; });
  cut[static_cast<std::size_t>(grid_index(3, 3))] = Reading();
  EXPECT_FALSE(contours(cut).drawn);
  // A corner's value counts for nothing.
  Layer corner = field([](double, double) { return 1.0; });
  corner[static_cast<std::size_t>(grid_index(1, 1))] = reading(1000.0);
  EXPECT_TRUE(contours(corner).lines.empty());
}

TEST(Flow, LinesOfALinearPotentialLieOnItsLevelLines) {
  // phi = 10 x + 4 y is linear on every triangle, so each segment's ends lie
  // exactly on 10 x + 4 y = L, and every level crosses the grid.
  const Layer layer = field([](double x, double y) { return 10 * x + 4 * y; });
  const Contours k = contours(layer);
  ASSERT_FALSE(k.lines.empty());
  for (const ContourLine& line : k.lines) {
    EXPECT_FALSE(line.segments.empty()) << line.level.value;
    for (const Segment& s : line.segments) {
      EXPECT_NEAR(10 * s.x1 + 4 * s.y1, line.level.value, 1e-9);
      EXPECT_NEAR(10 * s.x2 + 4 * s.y2, line.level.value, 1e-9);
      for (const double x : {s.x1, s.x2}) EXPECT_TRUE(x >= 0 && x <= 6);
      for (const double y : {s.y1, s.y2}) EXPECT_TRUE(y >= 0 && y <= 4);
    }
  }
  // phi = x: the line of level L is the column x = L / 10 from bottom to top.
  const Contours columns = contours(field([](double x, double) { return 10 * x; }));
  ASSERT_EQ(columns.lines.size(), 5u);
  for (const ContourLine& line : columns.lines) {
    double length = 0;
    for (const Segment& s : line.segments) {
      EXPECT_DOUBLE_EQ(s.x1, line.level.value / 10);
      EXPECT_DOUBLE_EQ(s.x2, line.level.value / 10);
      length += std::fabs(s.y2 - s.y1);
    }
    EXPECT_DOUBLE_EQ(length, 4.0) << line.level.value;
  }
}

TEST(Flow, JsonGivesEachFramesVelocities) {
  // Layer 1 of 0 0 0 100 with dx = -2, dy = 1: the interior 25, the upper
  // edge 100, the rest 0. By hand: at (4,4) u = 0, v = (100 - 25) / 2; at
  // (4,5) a backward difference (100 - 25) / 1; at (1,3) a forward one
  // across, (25 - 0) / 2, and a central one up, 0.
  const std::string answers = "-2 1\n0\n0\n0\n100\nY\nY\n3\nD\n";
  RunReader reader({2000, "run.txt"});
  reader.answers_file(answers);
  reader.feed(testing::run_laplace(answers));
  reader.end();
  const auto j = nlohmann::json::parse(model_json(reader.model(), "laplace-view"));
  EXPECT_EQ(j["version"], 3);
  const auto& pass = j["passes"][0];
  EXPECT_EQ(pass["flow"]["computedBy"], "laplace-view");
  EXPECT_EQ(pass["flow"]["status"], "known");
  EXPECT_EQ(pass["flow"]["dx"], 2.0);
  const auto& first = pass["flow"]["velocities"][0];
  ASSERT_EQ(first.size(), 35u);
  const auto point = [&](int i, int k) { return first[static_cast<std::size_t>(grid_index(i, k))]; };
  EXPECT_EQ(point(4, 4), nlohmann::json::array({0.0, 37.5}));
  EXPECT_EQ(point(4, 5), nlohmann::json::array({0.0, 75.0}));
  EXPECT_EQ(point(1, 3), nlohmann::json::array({12.5, 0.0}));
  for (const auto& [i, k] : {std::pair{1, 1}, std::pair{7, 1}, std::pair{1, 5}, std::pair{7, 5}})
    EXPECT_TRUE(point(i, k).is_null());
  EXPECT_EQ(pass["flow"]["velocities"].size(), 3u);

  // Without answers: no spacings, no velocity.
  RunReader plain({2000, "run.txt"});
  plain.feed(testing::run_laplace(answers));
  plain.end();
  const auto k = nlohmann::json::parse(model_json(plain.model(), "laplace-view"));
  EXPECT_EQ(k["passes"][0]["flow"]["status"], "noSpacings");
  EXPECT_TRUE(k["passes"][0]["flow"]["dx"].is_null());
  EXPECT_TRUE(k["passes"][0]["flow"]["velocities"].is_null());
}

}  // namespace
}  // namespace laplace::view
