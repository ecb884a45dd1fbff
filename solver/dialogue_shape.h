// The dialogue's shape as data: the order of the boundary questions, the
// records of the leave-to-continue exchange, the menu's answers, the points
// that the report records name and the closing record's points. The printers
// follow these tables, and laplace-view reads transcripts by the same ones,
// so a change here changes both at once.
#pragma once

#include <array>
#include <cstdint>

#include "solver/dialogue_texts.h"
#include "solver/solver_state.h"

namespace laplace::solver::shape {

enum class Side { lower, right, left, upper };

struct BoundaryQuestion {
  const char* prompt;
  Side side;
};

// The boundary values are asked in this order, each right after the last.
inline constexpr std::array<BoundaryQuestion, 4> BOUNDARY_ORDER = {{
    {texts::LOWER_PROMPT, Side::lower},
    {texts::RIGHT_PROMPT, Side::right},
    {texts::LEFT_PROMPT, Side::left},
    {texts::UPPER_PROMPT, Side::upper},
}};

// Asking leave to continue prints these records, then reads one character.
inline constexpr std::array<const char*, 3> CONFIRM_ASKED = {texts::BLANK, texts::BLANK,
                                                             texts::CONTINUE_PROMPT};
// The answers that continue; any other ends the dialogue.
inline constexpr std::array<char, 2> CONFIRM_YES = {'Y', 'y'};
// After an answer that continues, these records.
inline constexpr std::array<const char*, 2> CONFIRM_GRANTED = {texts::BLANK, texts::BLANK};

enum class MenuChoice { new_spacing, new_count, start_over, end };

// The menu's answers, upper case only; any other ends the dialogue.
struct MenuAnswer {
  char letter;
  MenuChoice choice;
};
inline constexpr std::array<MenuAnswer, 3> MENU_ANSWERS = {{
    {'A', MenuChoice::new_spacing},
    {'B', MenuChoice::new_count},
    {'C', MenuChoice::start_over},
}};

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
