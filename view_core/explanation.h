// How a value came about: the update that produced a point of a layer, as
// the program computes it. The printed neighbours carry too few digits to
// rebuild a value, so a pass's sweeps are run again from layer 1 with its
// answers (dx, dy and the boundary values), with the program's own
// arithmetic (solver/sweep_arithmetic.h, the functions the sweeps compute with), and the stored 32-bit values are shown.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "solver/sweep_arithmetic.h"
#include "view_core/run_model.h"

namespace laplace::view {

// The answers a pass's sweeps were computed with, as the program stores them.
struct PassAnswers {
  float dx = 0, dy = 0;
  std::int32_t lower = 0, right = 0, left = 0, upper = 0;
};
std::optional<PassAnswers> pass_answers(const Settings& settings);

// A pass's sweeps run again: holds one layer, and moves forward.
class PassReplay {
 public:
  explicit PassReplay(const PassAnswers& answers);

  const PassAnswers& answers() const { return answers_; }
  const solver::CoefficientSteps& coefficient() const { return coefficient_; }
  const std::array<float, GRID_POINTS>& start() const { return start_; }

  std::int64_t layer() const { return layer_; }
  const std::array<float, GRID_POINTS>& values() const { return values_; }

  // Moves to layer n, computing each layer from the one before; n at least
  // the layer held (else it starts again from layer 1).
  void advance_to(std::int64_t n);

  // The neighbours of (i, j) in the layer held, and the update that makes
  // (i, j) of the next layer from them.
  solver::Neighbours neighbours(int i, int j) const;
  solver::PointSteps next_update(int i, int j) const;

 private:
  PassAnswers answers_;
  solver::CoefficientSteps coefficient_;
  std::array<float, GRID_POINTS> start_{};
  std::array<float, GRID_POINTS> values_{};
  std::int64_t layer_ = 1;
};

// Whether the run printed (i, j) of that layer of the pass: layer 1 and the
// edges from the set-up's reports, an interior point of a later layer from
// its record.
bool printed_point(const Pass& pass, std::int64_t layer, int i, int j);

// How (i, j) of that layer of the pass came about, as one line of JSON; ""
// where the run did not print it. `replay` keeps the pass's sweeps between calls, so
// that asking for the layers of a pass in increasing order runs its sweeps
// once. The object (the numbers as in laplace-view(1), HOW A VALUE CAME
// ABOUT; null where not finite):
//   computedBy "laplace-view", pass, layer, column, row;
//   kind: "edge", "start" (layer 1's interior) or "update";
//   status: "known", or "noAnswers" (then nothing computed: only what the
//     transcript shows);
//   printed: the value's text as the run printed it (for an update of a layer
//     the model does not keep, the program's editing of the value);
//   an edge: side ("lower", "right", "left", "upper"), boundary (the integer
//     answered), value (as stored);
//   a start: boundaries {lower, right, left, upper}, sum, start (the
//     truncated quarter), value;
//   an update: dx, dy; coefficient {dySquared, a, dxSquared, b, d, p,
//     quotient, value}; neighbours, in the order (i+1, j), (i-1, j),
//     (i, j+1), (i, j-1), each {column, row, from ("edge" or "interior"),
//     layer (1 for an edge, else the layer before), value}; steps {sx,
//     dxSquared, quotientX, termX, sy, dySquared, termY, termYStored, r,
//     product, value}; value; storedIn (the stored layer that holds it).
std::string explanation(const Pass& pass, std::int64_t layer, int i, int j, std::optional<PassReplay>& replay);

using JsonOut = std::function<void(std::string_view)>;

inline constexpr int EXPLANATIONS_VERSION = 1;

// What the explanations of a pass need once its output is read and its
// frames are let go: its answers, and its kept layers with their points,
// but for the first `left_out` of them, which are not explained.
struct ExplainedPass {
  int number = 0;
  Settings settings;
  std::int64_t left_out = 0;
  std::vector<std::int64_t> layers;
  std::vector<int> points;
};
ExplainedPass explained_pass(const Pass& pass);

// The page's explanations: at most `budget` kept layers for the whole run,
// the latest passes first (the result is what a reader looks at first), each
// earlier layer left out. Holds at most `budget` layers, however many passes.
class ExplanationBudget {
 public:
  explicit ExplanationBudget(std::size_t budget) : budget_(budget) {}
  void add(const Pass& pass);
  const std::vector<ExplainedPass>& passes() const { return passes_; }

 private:
  std::size_t budget_;
  std::size_t held_ = 0;
  std::size_t oldest_held_ = 0;  // the first pass that may hold layers
  std::vector<ExplainedPass> passes_;
};

// How each value of each kept layer of a run came about, as one line of
// JSON and a LF written a layer at a time, "<", ">" and "&" escaped as in
// model_json.h (laplace-view(1), HOW A VALUE CAME ABOUT): for each pass its
// answers, coefficient and layer 1, how many of its first kept layers it
// leaves out, and for each other kept layer but layer 1 the layer before it
// and every point's steps.
class ExplanationsWriter {
 public:
  explicit ExplanationsWriter(JsonOut out) : out_(std::move(out)) {}
  void begin();
  void pass(const ExplainedPass& pass);
  void end();

 private:
  JsonOut out_;
  bool first_pass_ = true;
};

// The same for a whole model at once.
std::string explanations_document(const RunModel& model);

// The same for one kept layer: the document holding only that pass, and in
// its "layers" only that layer; "" when the layer is not kept.
std::string layer_explanations(const Pass& pass, std::int64_t layer);

}  // namespace laplace::view
