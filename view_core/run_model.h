// The run model: what a transcript of laplace says about its run, as data.
// Passes of the sweeps with their layers and changes, the questions asked
// and their answers, and where and how the run ends. The reader builds it;
// the exports and the page only present it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "solver/dialogue_shape.h"
#include "solver/solver_state.h"

namespace laplace::view {

inline constexpr int GRID_COLUMNS = solver::GRID_COLUMNS;
inline constexpr int GRID_ROWS = solver::GRID_ROWS;
inline constexpr int GRID_POINTS = GRID_COLUMNS * GRID_ROWS;
inline constexpr int INTERIOR_POINTS = solver::shape::INTERIOR_POINTS;
inline constexpr int EDGE_POINTS = solver::shape::EDGE_POINTS;

// Position of (column i, row j) in a whole-grid array, column fastest.
constexpr int grid_index(int i, int j) { return (i - 1) + GRID_COLUMNS * (j - 1); }

struct Point {
  int column;
  int row;
};

// The edge or the interior points, row by row from the lower edge, each row
// from the left: the order of the boundary report, and of the start report
// and every layer.
template <std::size_t N>
constexpr std::array<Point, N> points_in_order(bool edges) {
  std::array<Point, N> order{};
  std::size_t k = 0;
  for (int j = 1; j <= GRID_ROWS; ++j)
    for (int i = 1; i <= GRID_COLUMNS; ++i)
      if (solver::shape::is_edge(i, j) == edges) order[k++] = {i, j};
  return order;
}
inline constexpr auto INTERIOR_ORDER = points_in_order<INTERIOR_POINTS>(false);
inline constexpr auto EDGE_ORDER = points_in_order<EDGE_POINTS>(true);

// A real as the run printed it, kept as the 32-bit value read from the
// printed text: the program's editing of that value gives the text again.
class Reading {
 public:
  Reading() = default;  // not in the transcript
  explicit Reading(std::uint32_t bits) : bits_(bits) {}

  bool shown() const { return bits_ != NOT_SHOWN; }
  std::uint32_t bits() const { return bits_; }
  // Exactly as printed; "" when not shown.
  std::string text() const;
  // The number the text stands for (the nearest 64-bit real; infinite or
  // NaN for the texts of values that are not finite; NaN when not shown).
  double value() const;

  bool operator==(const Reading&) const = default;

 private:
  // No text that the reader takes is read as this pattern (a NaN with a
  // payload, which the program never prints).
  static constexpr std::uint32_t NOT_SHOWN = 0xFFFFFFFFu;
  std::uint32_t bits_ = NOT_SHOWN;
};

using Interior = std::array<Reading, INTERIOR_POINTS>;

// One layer of a pass kept in the model.
struct Frame {
  std::int64_t layer = 0;
  int points = INTERIOR_POINTS;  // fewer when the transcript ends inside it
  Interior interior;
  std::optional<double> change;  // into this layer; NaN: a value was not finite
};

// A point of the convergence plot: the largest change into `layer` and the
// largest distance of `layer` from the steady state (NaN: not finite or unknown).
struct PlotPoint {
  std::int64_t layer = 0;
  double change = 0.0;
  double distance = 0.0;
};

enum class PassKind { first, new_spacing, new_count };

// The program's variables as a pass starts (each unknown without answers).
struct Settings {
  std::optional<double> dx, dy;
  std::optional<std::int32_t> lower, right, left, upper, count;
};

enum class SteadyStatus { no_settings, no_solution, solved };

// The grid's exact steady state for a pass's spacings and boundary values,
// worked out by laplace-view (the program never computes it).
struct SteadyState {
  SteadyStatus status = SteadyStatus::no_settings;
  std::array<double, INTERIOR_POINTS> values{};
};

struct Pass {
  int number = 0;
  int setup = 0;
  PassKind kind = PassKind::first;
  long first_line = 0;
  long last_line = 0;
  int question = -1;  // the question whose answer starts it
  Settings settings;
  std::array<Reading, GRID_POINTS> start;

  std::int64_t last_layer = 1;
  int last_layer_points = INTERIOR_POINTS;
  bool closed = false;
  std::optional<std::array<Reading, 3>> closing;

  std::vector<Frame> frames;  // by the frame rule (thinning.h)
  std::int64_t stride = 1;

  std::int64_t change_count = 0;
  std::optional<double> last_change;
  std::int64_t non_finite_changes = 0;
  std::vector<PlotPoint> plot;  // by the plot rule (thinning.h)
  bool plot_thinned = false;

  SteadyState steady;
};

using QuestionKind = solver::shape::QuestionKind;  // the dialogue's questions (solver/dialogue_order.h)
enum class Outcome { none, go_on, end, new_spacing, new_count, start_over };

// An answer as the program's own scanner read it: the lines it came from and
// the variables after it.
struct Answer {
  std::vector<std::string> typed;
  std::vector<double> numbers;  // dx and dy, or the integer
  char letter = '\0';           // for the continue prompt and the menu
  long first_line = 0;
  long last_line = 0;
  bool refused = false;  // the program ends with a run-time error report on it
};

struct Question {
  QuestionKind kind = QuestionKind::spacings;
  long line = 0;
  bool answered = false;
  Outcome outcome = Outcome::none;
  int pass = 0;  // the pass its answer starts
  std::optional<Answer> answer;
};

enum class EndingKind { normal, report, stopped, cut };
enum class EndingAt { start, setup, question, layer, between_layers, closing, menu };

struct ErrorReport {
  long line = 0;
  std::string heading;  // "run-time error F6501: READ(CON)"
  std::string message;  // after "- "; empty when not there
  // False for the report that the answers show the program wrote on
  // standard error, which the transcript does not hold (line is then 0).
  bool in_transcript = true;
};

struct Ending {
  EndingKind kind = EndingKind::cut;
  EndingAt at = EndingAt::start;
  long line = 0;
  std::optional<int> question;
  std::optional<int> pass;
  std::optional<std::int64_t> layer;
  std::optional<int> points;
  std::optional<std::size_t> cut_inside;
  std::optional<ErrorReport> report;
};

enum class AnswerSource { none, echo, file, typed };

struct LineEnds {
  long lf = 0, crlf = 0, crcrlf = 0;
};

// A transcript's first line that does not fit the program's output.
struct ReadError {
  long line = 0;
  std::string reason;
  bool in_answers = false;  // the line is one of the answers file's
};

struct RunModel {
  std::string source;
  bool finished = false;
  long lines = 0;
  LineEnds line_ends;
  AnswerSource answers = AnswerSource::none;
  int setups = 0;
  std::array<Reading, GRID_POINTS> last_setup;
  std::vector<Pass> passes;
  std::vector<Question> questions;
  Ending ending;
  std::optional<ReadError> error;
  std::size_t max_frames = 0;
};

}  // namespace laplace::view
