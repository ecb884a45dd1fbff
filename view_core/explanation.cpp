/*
 * Rebuilds the arithmetic behind a printed point of a pass and writes it as one-line JSON. A
 * PassReplay starts from layer 1 as the solver's set-up leaves it. Each sweep applies the solver's
 * point update to every interior point in INTERIOR_ORDER, so a layer is computed wholly from the
 * one before and the stored 32-bit values can be shown step by step. explanation answers one point
 * and keeps its replay in the caller's optional between calls. write_pass streams a pass a layer
 * at a time through a JsonOut, after ExplanationBudget has trimmed the oldest kept layers across
 * passes.
 */
#include "view_core/explanation.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "numbers/real_editing.h"
#include "solver/grid_setup.h"
#include "solver/sweeps.h"

namespace laplace::view {
namespace {

// A solver state holding the pass's four boundary values, nothing else set.
std::unique_ptr<solver::SolverState> state_of(const PassAnswers& a) {
  auto s = std::make_unique<solver::SolverState>();
  s->lower = a.lower;
  s->right = a.right;
  s->left = a.left;
  s->upper = a.upper;
  return s;
}

// Layer 1 as the program's set-up leaves it, in grid order.
std::array<float, GRID_POINTS> layer_one(const PassAnswers& a) {
  const auto s = state_of(a);
  solver::set_up_layer_one(*s);
  std::array<float, GRID_POINTS> out{};
  // Copied in grid_index order, so this array is indexed with at(i, j) just like the replay's
  // layers and pass.start.
  for (int j = 1; j <= GRID_ROWS; ++j)
    for (int i = 1; i <= GRID_COLUMNS; ++i) out[static_cast<std::size_t>(grid_index(i, j))] = s->grid.at(i, j, 1);
  return out;
}

using Json = nlohmann::ordered_json;

constexpr std::size_t at(int i, int j) { return static_cast<std::size_t>(grid_index(i, j)); }

bool is_edge(int i, int j) { return solver::shape::is_edge(i, j); }

// The position of interior point (i, j) in the order of a layer's records.
std::size_t interior_position(int i, int j) { return static_cast<std::size_t>((i - 2) + (GRID_COLUMNS - 2) * (j - 2)); }

std::string edited(float value) {
  // The float's bit pattern goes to the program's own real editing, so the text is what the
  // program would print for that stored value.
  const numbers::EditedReal e = numbers::edit_real(std::bit_cast<std::uint32_t>(value));
  return std::string(e.chars.data(), static_cast<std::size_t>(e.length));
}

// A 32-bit or double value for the JSON: a number, or null when not finite.
Json number(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }

// Rows are tested first, so a corner point such as (1, 1) counts as lower and (1, GRID_ROWS) as
// upper.
const char* side_of(int i, int j) {
  if (j == 1) return "lower";
  if (j == GRID_ROWS) return "upper";
  return i == 1 ? "left" : "right";
}

// Any name other than lower, upper or left gives the right answer.
std::int32_t boundary(const PassAnswers& a, const std::string& side) {
  if (side == "lower") return a.lower;
  if (side == "upper") return a.upper;
  return side == "left" ? a.left : a.right;
}

Json coefficient_json(const solver::CoefficientSteps& c) {
  return Json{{"dySquared", number(c.dy_squared)}, {"a", number(c.a)},      {"dxSquared", number(c.dx_squared)},
              {"b", number(c.b)},                  {"d", number(c.d)},      {"p", number(c.p)},
              {"quotient", number(c.quotient)},    {"value", number(c.coefficient)}};
}

// The nine values in the order of the stepNames list that ExplanationsWriter::begin writes;
// quotient_y is the one named termY.
Json steps_array(const solver::PointSteps& u) {
  return Json::array({number(u.sx), number(u.quotient_x), number(u.term_x), number(u.sy), number(u.quotient_y),
                      number(u.term_y), number(u.r), number(u.product), number(u.value)});
}

// Appends `j` as model_json.h writes JSON: one line, "<", ">" and "&" escaped.
void append(std::string& out, const Json& j) {
  // Dumped with no indent, non-ASCII bytes left as they are and invalid UTF-8 replaced instead of
  // throwing; the three escapes keep markup characters out of the text without changing the JSON
  // value.
  for (const char c : j.dump(-1, ' ', false, Json::error_handler_t::replace)) {
    if (c == '<') out += "\\u003c";
    else if (c == '>') out += "\\u003e";
    else if (c == '&') out += "\\u0026";
    else out += c;
  }
}

// The binary search needs frames sorted by increasing layer; a layer that is not a kept frame
// gives null.
const Frame* kept_frame(const Pass& pass, std::int64_t layer) {
  const auto f = std::lower_bound(pass.frames.begin(), pass.frames.end(), layer,
                                  [](const Frame& x, std::int64_t n) { return x.layer < n; });
  return f != pass.frames.end() && f->layer == layer ? &*f : nullptr;
}

}  // namespace

std::optional<PassAnswers> pass_answers(const Settings& s) {
  // Any of the six answers missing means the pass cannot be replayed; dx and dy are narrowed to
  // float, as the program stores them.
  if (!s.dx || !s.dy || !s.lower || !s.right || !s.left || !s.upper) return std::nullopt;
  return PassAnswers{static_cast<float>(*s.dx), static_cast<float>(*s.dy), *s.lower, *s.right, *s.left, *s.upper};
}

// The coefficient depends only on dx and dy, so it is computed once; values_(start_) relies on
// start_ being declared, and so initialised, first.
PassReplay::PassReplay(const PassAnswers& answers)
    : answers_(answers),
      coefficient_(solver::coefficient_steps(answers.dx, answers.dy)),
      start_(layer_one(answers)),
      values_(start_) {}

void PassReplay::advance_to(std::int64_t n) {
  // A replay only moves forward, so a request for an earlier layer starts again from the set-up's
  // layer 1.
  if (n < layer_) {
    values_ = start_;
    layer_ = 1;
  }
  std::array<float, GRID_POINTS> next = values_;
  for (; layer_ < n; ++layer_) {
    // next_update reads values_, the layer held, never next, so each new point comes from the old
    // layer whatever the order; only interior points are written, so edges keep their layer-1
    // values. From layer_ 1 to n 3 this runs two sweeps.
    for (const Point p : INTERIOR_ORDER) next[at(p.column, p.row)] = next_update(p.column, p.row).value;
    values_ = next;
  }
}

solver::Neighbours PassReplay::neighbours(int i, int j) const {
  return {values_[at(i + 1, j)], values_[at(i - 1, j)], values_[at(i, j + 1)], values_[at(i, j - 1)]};
}

solver::PointSteps PassReplay::next_update(int i, int j) const {
  return solver::point_steps(neighbours(i, j), answers_.dx, answers_.dy, coefficient_.coefficient);
}

bool printed_point(const Pass& pass, std::int64_t layer, int i, int j) {
  if (i < 1 || i > GRID_COLUMNS || j < 1 || j > GRID_ROWS || layer < 1 || layer > pass.last_layer) return false;
  if (layer == 1 || is_edge(i, j)) return pass.start[at(i, j)].shown();
  // Every earlier layer is printed whole; the last layer only for its first last_layer_points
  // records, e.g. with 5 of them, interior positions 0 to 4.
  return layer < pass.last_layer || interior_position(i, j) < static_cast<std::size_t>(pass.last_layer_points);
}

namespace {

Json explanation_json(const Pass& pass, std::int64_t layer, int i, int j, std::optional<PassReplay>& replay) {
  const std::optional<PassAnswers> answers = pass_answers(pass.settings);
  const bool edge = is_edge(i, j);
  Json out{{"computedBy", "laplace-view"}, {"pass", pass.number},   {"layer", layer},
           {"column", i},                  {"row", j},              {"kind", edge ? "edge" : layer == 1 ? "start" : "update"},
           {"status", answers ? "known" : "noAnswers"}};

  const Frame* frame = kept_frame(pass, layer);
  // Edges and layer 1 come from the set-up's reports; a later interior point only from a kept
  // frame, else printed is filled in further down.
  if (edge || layer == 1) {
    out["printed"] = pass.start[at(i, j)].text();
  } else if (frame != nullptr) {
    out["printed"] = frame->interior[interior_position(i, j)].text();
  }
  if (edge) {
    const std::string side = side_of(i, j);
    out["side"] = side;
    out["boundary"] = answers ? Json(boundary(*answers, side)) : Json(nullptr);
    // Edges never change after layer 1, so a fresh layer 1 gives their value in every layer.
    out["value"] = answers ? number(layer_one(*answers)[at(i, j)])
                           : Json(nullptr);
    return out;
  }
  if (!answers) return out;
  if (layer == 1) {
    const solver::StartSteps s = solver::start_steps(*state_of(*answers));
    out["boundaries"] = {{"lower", answers->lower}, {"right", answers->right}, {"left", answers->left}, {"upper", answers->upper}};
    out["sum"] = s.sum;
    out["start"] = s.start;
    out["value"] = number(s.value);
    return out;
  }

  // The cached replay is reused only when all six answers match; otherwise a new one starts from
  // layer 1.
  if (!replay || replay->answers().dx != answers->dx || replay->answers().dy != answers->dy ||
      replay->answers().lower != answers->lower || replay->answers().right != answers->right ||
      replay->answers().left != answers->left || replay->answers().upper != answers->upper)
    replay.emplace(*answers);
  // The replay holds the layer before, and the update of (i, j) from it gives this layer's value;
  // asking for layers in increasing order only moves it forward.
  replay->advance_to(layer - 1);
  const solver::PointSteps u = replay->next_update(i, j);

  Json neighbours = Json::array();
  const std::array<Point, 4> around = {{{i + 1, j}, {i - 1, j}, {i, j + 1}, {i, j - 1}}};
  for (const Point p : around) {
    // Edge neighbours are reported from layer 1, since the replay never changes them.
    const bool from_edge = is_edge(p.column, p.row);
    neighbours.push_back({{"column", p.column},
                          {"row", p.row},
                          {"from", from_edge ? "edge" : "interior"},
                          {"layer", from_edge ? std::int64_t{1} : layer - 1},
                          {"value", number(replay->values()[at(p.column, p.row)])}});
  }
  out["dx"] = number(answers->dx);
  out["dy"] = number(answers->dy);
  out["coefficient"] = coefficient_json(replay->coefficient());
  out["neighbours"] = neighbours;
  out["steps"] = {{"sx", number(u.sx)},
                  {"dxSquared", number(u.dx_squared)},
                  {"quotientX", number(u.quotient_x)},
                  {"termX", number(u.term_x)},
                  {"sy", number(u.sy)},
                  {"dySquared", number(u.dy_squared)},
                  {"termY", number(u.quotient_y)},
                  {"termYStored", number(u.term_y)},
                  {"r", number(u.r)},
                  {"product", number(u.product)},
                  {"value", number(u.value)}};
  // printed is missing only for an update in a layer that is not kept; then it is the program's
  // editing of the computed value.
  if (!out.contains("printed")) out["printed"] = edited(u.value);
  out["value"] = number(u.value);
  out["storedIn"] = solver::storage_layer(layer);
  return out;
}

}  // namespace

std::string explanation(const Pass& pass, std::int64_t layer, int i, int j, std::optional<PassReplay>& replay) {
  if (!printed_point(pass, layer, i, j)) return {};
  std::string out;
  append(out, explanation_json(pass, layer, i, j, replay));
  return out;
}

namespace {

// One pass's explanations, its layers from `first` to before `last`,
// written a layer at a time; the kept layers before `first` are left out.
void write_pass(const JsonOut& out, const ExplainedPass& pass, std::size_t first, std::size_t last) {
  const std::optional<PassAnswers> answers = pass_answers(pass.settings);
  // leftOut adds the kept layers skipped before first to those the budget already dropped, e.g.
  // left_out 3 and first 2 give 5.
  out("{\"number\":" + std::to_string(pass.number) +
      ",\"leftOut\":" + std::to_string(pass.left_out + static_cast<std::int64_t>(first)) + ",\"status\":");
  if (!answers) {
    std::string text = "\"noAnswers\",\"dx\":null,\"dy\":null,\"coefficient\":null,\"start\":null,\"layers\":[";
    // One null per layer keeps the layers array as long as it would be with answers, e.g. first 2
    // and last 5 give null,null,null.
    for (std::size_t k = first; k < last; ++k) text += k == first ? "null" : ",null";
    out(text + "]}");
    return;
  }
  PassReplay replay(*answers);
  Json start = Json::array();
  for (const float v : replay.start()) start.push_back(number(v));
  std::string text = "\"known\",\"dx\":";
  append(text, number(answers->dx));
  text += ",\"dy\":";
  append(text, number(answers->dy));
  text += ",\"coefficient\":";
  append(text, coefficient_json(replay.coefficient()));
  text += ",\"start\":";
  append(text, start);
  text += ",\"layers\":[";
  // The head goes out before any layer, so the caller receives the pass in pieces of one layer
  // each.
  out(text);
  for (std::size_t k = first; k < last; ++k) {
    text.clear();
    if (k > first) text += ',';
    const std::int64_t layer = pass.layers[k];
    // Layer 1 is already written as start, so its entry is null.
    if (layer == 1) {
      out(text + "null");
      continue;
    }
    replay.advance_to(layer - 1);
    Json previous = Json::array(), steps = Json::array();
    for (const Point p : INTERIOR_ORDER) previous.push_back(number(replay.values()[at(p.column, p.row)]));
    // Only the first points[k] records of the layer were printed; the rest get null, so steps
    // stays as long as INTERIOR_ORDER.
    for (std::size_t q = 0; q < INTERIOR_ORDER.size(); ++q)
      steps.push_back(q < static_cast<std::size_t>(pass.points[k])
                          ? steps_array(replay.next_update(INTERIOR_ORDER[q].column, INTERIOR_ORDER[q].row))
                          : Json(nullptr));
    append(text, Json{{"layer", layer}, {"storedIn", solver::storage_layer(layer)}, {"previous", previous}, {"steps", steps}});
    out(text);
  }
  out("]}");
}

}  // namespace

ExplainedPass explained_pass(const Pass& pass) {
  ExplainedPass e{pass.number, pass.settings, 0, {}, {}};
  e.layers.reserve(pass.frames.size());
  e.points.reserve(pass.frames.size());
  for (const Frame& f : pass.frames) {
    e.layers.push_back(f.layer);
    e.points.push_back(f.points);
  }
  return e;
}

void ExplanationBudget::add(const Pass& pass) {
  passes_.push_back(explained_pass(pass));
  held_ += passes_.back().layers.size();
  // Drops from the front of the oldest pass still holding layers, moving on when it empties and
  // stopping with oldest_held_ on it otherwise. E.g. budget 10, 6 held, a pass of 7 added: held
  // 13, three layers drop from the first pass and held is 10.
  for (; held_ > budget_; ++oldest_held_) {
    ExplainedPass& p = passes_[oldest_held_];
    // Never more than the pass holds nor the excess; the newest pass loses its own first layers
    // when it alone exceeds the budget.
    const std::size_t drop = std::min(p.layers.size(), held_ - budget_);
    p.layers.erase(p.layers.begin(), p.layers.begin() + static_cast<std::ptrdiff_t>(drop));
    p.points.erase(p.points.begin(), p.points.begin() + static_cast<std::ptrdiff_t>(drop));
    p.layers.shrink_to_fit();
    p.points.shrink_to_fit();
    p.left_out += static_cast<std::int64_t>(drop);
    held_ -= drop;
    if (!p.layers.empty()) break;
  }
}

void ExplanationsWriter::begin() {
  out_("{\"format\":\"laplace-explanations\",\"version\":" + std::to_string(EXPLANATIONS_VERSION) +
       ",\"computedBy\":\"laplace-view\",\"stepNames\":[\"sx\",\"quotientX\",\"termX\",\"sy\",\"termY\","
       "\"termYStored\",\"r\",\"product\",\"value\"],\"passes\":[");
}

void ExplanationsWriter::pass(const ExplainedPass& pass) {
  if (!first_pass_) out_(",");
  write_pass(out_, pass, 0, pass.layers.size());
  first_pass_ = false;
}

void ExplanationsWriter::end() { out_("]}\n"); }

std::string explanations_document(const RunModel& model) {
  std::string text;
  ExplanationsWriter writer([&text](std::string_view piece) { text.append(piece); });
  writer.begin();
  for (const Pass& p : model.passes) writer.pass(explained_pass(p));
  writer.end();
  return text;
}

std::string layer_explanations(const Pass& pass, std::int64_t layer) {
  const Frame* f = kept_frame(pass, layer);
  if (f == nullptr) return {};
  // The frame's position in pass.frames also indexes layers and points, since explained_pass
  // copies them in the same order.
  const auto k = static_cast<std::size_t>(f - pass.frames.data());
  std::string text;
  const JsonOut out = [&text](std::string_view piece) { text.append(piece); };
  ExplanationsWriter writer(out);
  writer.begin();
  // Called with just [k, k + 1), so leftOut counts the k kept layers before this one.
  write_pass(out, explained_pass(pass), k, k + 1);
  writer.end();
  return text;
}

}  // namespace laplace::view
