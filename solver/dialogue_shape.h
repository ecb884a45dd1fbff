// The dialogue's shape as data, beside its order (dialogue_order.h): the
// order of the boundary questions, the points that the report records name
// and the closing record's points. The printers follow these tables, and
// laplace-view reads transcripts by the same ones, so a change here changes
// both at once.
#pragma once

#include <array>
#include <cstdint>

#include "solver/dialogue_order.h"
#include "solver/dialogue_texts.h"
#include "solver/solver_state.h"

namespace laplace::solver::shape {

struct BoundaryQuestion {
  std::string_view prompt;
  Side side;
};

// The boundary values in the order the dialogue asks them, each with its
// prompt: the boundary stages met on the way from the first stage.
inline constexpr std::array<BoundaryQuestion, 4> BOUNDARY_ORDER = [] {
  std::array<BoundaryQuestion, 4> order{};
  std::size_t found = 0;
  for (Stage s = FIRST_STAGE; s != Stage::end && found < order.size(); s = next_stage(s, Outcome::go_on)) {
    const StageShape& at = shape_of(s);
    if (at.question && side_of(*at.question)) order[found++] = {at.prints.back().text, *side_of(*at.question)};
  }
  return order;
}();

struct GridPoint {
  int column;
  int row;
  int layer;
};

// An edge point of the grid: on the first or last column or row.
constexpr bool is_edge(int column, int row) {
  return column == 1 || column == GRID_COLUMNS || row == 1 || row == GRID_ROWS;
}

// A report's point record: column and row as integers, then the value. A
// layer's point record puts the layer number before them.
inline constexpr int REPORT_POINT_INTEGERS = 2;
inline constexpr int LAYER_POINT_INTEGERS = 3;

// The boundary report names the edge points, and the start report the
// interior points, row by row from the lower edge, each row from the left;
// every layer prints its interior points in the same order.
inline constexpr int EDGE_POINTS = 2 * GRID_COLUMNS + 2 * (GRID_ROWS - 2);
inline constexpr int INTERIOR_POINTS = (GRID_COLUMNS - 2) * (GRID_ROWS - 2);

// The closing record after the sweeps: three reals, the values of these
// points. Each is an edge point, which no sweep writes and every layer
// holds from the set-up, so the record shows the lower, right and left
// boundary values as they were converted, whatever the count of layers.
inline constexpr std::array<GridPoint, 3> CLOSING_POINTS = {{{3, 1, 5}, {7, 4, 8}, {1, 4, 9}}};
static_assert(is_edge(3, 1) && is_edge(7, 4) && is_edge(1, 4));

}  // namespace laplace::solver::shape
