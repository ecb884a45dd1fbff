#include "view_core/explanation.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "console_io/real_editing.h"

namespace laplace::view {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::size_t at(int i, int j) { return static_cast<std::size_t>(grid_index(i, j)); }

bool is_edge(int i, int j) { return solver::shape::is_edge(i, j); }

// The position of interior point (i, j) in the order of a layer's records.
std::size_t interior_position(int i, int j) { return static_cast<std::size_t>((i - 2) + (GRID_COLUMNS - 2) * (j - 2)); }

std::string edited(float value) {
  const console_io::EditedReal e = console_io::edit_real(std::bit_cast<std::uint32_t>(value));
  return std::string(e.chars.data(), static_cast<std::size_t>(e.length));
}

// A 32-bit or double value for the JSON: a number, or null when not finite.
Json number(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }

const char* side_of(int i, int j) {
  if (j == 1) return "lower";
  if (j == GRID_ROWS) return "upper";
  return i == 1 ? "left" : "right";
}

std::int32_t boundary(const PassAnswers& a, const std::string& side) {
  if (side == "lower") return a.lower;
  if (side == "upper") return a.upper;
  return side == "left" ? a.left : a.right;
}

Json coefficient_json(const CoefficientSteps& c) {
  return Json{{"dySquared", number(c.dy_squared)}, {"a", number(c.a)},      {"dxSquared", number(c.dx_squared)},
              {"b", number(c.b)},                  {"d", number(c.d)},      {"p", number(c.p)},
              {"quotient", number(c.quotient)},    {"value", number(c.coefficient)}};
}

Json steps_array(const UpdateSteps& u) {
  return Json::array({number(u.sx), number(u.quotient_x), number(u.term_x), number(u.sy), number(u.term_y),
                      number(u.term_y_stored), number(u.r), number(u.product), number(u.value)});
}

// Appends `j` as model_json.h writes JSON: one line, "<", ">" and "&" escaped.
void append(std::string& out, const Json& j) {
  for (const char c : j.dump(-1, ' ', false, Json::error_handler_t::replace)) {
    if (c == '<') out += "\\u003c";
    else if (c == '>') out += "\\u003e";
    else if (c == '&') out += "\\u0026";
    else out += c;
  }
}

const Frame* kept_frame(const Pass& pass, std::int64_t layer) {
  const auto f = std::lower_bound(pass.frames.begin(), pass.frames.end(), layer,
                                  [](const Frame& x, std::int64_t n) { return x.layer < n; });
  return f != pass.frames.end() && f->layer == layer ? &*f : nullptr;
}

}  // namespace

std::optional<PassAnswers> pass_answers(const Settings& s) {
  if (!s.dx || !s.dy || !s.lower || !s.right || !s.left || !s.upper) return std::nullopt;
  return PassAnswers{static_cast<float>(*s.dx), static_cast<float>(*s.dy), *s.lower, *s.right, *s.left, *s.upper};
}

PassReplay::PassReplay(const PassAnswers& answers)
    : answers_(answers),
      coefficient_(coefficient_steps(answers.dx, answers.dy)),
      start_(layer_one(answers.lower, answers.right, answers.left, answers.upper)),
      values_(start_) {}

void PassReplay::advance_to(std::int64_t n) {
  if (n < layer_) {
    values_ = start_;
    layer_ = 1;
  }
  std::array<float, GRID_POINTS> next = values_;
  for (; layer_ < n; ++layer_) {
    for (const Point p : INTERIOR_ORDER) next[at(p.column, p.row)] = next_update(p.column, p.row).value;
    values_ = next;
  }
}

Neighbours PassReplay::neighbours(int i, int j) const {
  return {values_[at(i + 1, j)], values_[at(i - 1, j)], values_[at(i, j + 1)], values_[at(i, j - 1)]};
}

UpdateSteps PassReplay::next_update(int i, int j) const {
  return update_steps(neighbours(i, j), answers_.dx, answers_.dy, coefficient_.coefficient);
}

bool printed_point(const Pass& pass, std::int64_t layer, int i, int j) {
  if (i < 1 || i > GRID_COLUMNS || j < 1 || j > GRID_ROWS || layer < 1 || layer > pass.last_layer) return false;
  if (layer == 1 || is_edge(i, j)) return !pass.start[at(i, j)].text.empty();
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
  if (edge || layer == 1) {
    out["printed"] = pass.start[at(i, j)].text;
  } else if (frame != nullptr) {
    out["printed"] = frame->interior[interior_position(i, j)].text;
  }
  if (edge) {
    const std::string side = side_of(i, j);
    out["side"] = side;
    out["boundary"] = answers ? Json(boundary(*answers, side)) : Json(nullptr);
    out["value"] = answers ? number(layer_one(answers->lower, answers->right, answers->left, answers->upper)[at(i, j)])
                           : Json(nullptr);
    return out;
  }
  if (!answers) return out;
  if (layer == 1) {
    const StartSteps s = start_steps(answers->lower, answers->right, answers->left, answers->upper);
    out["boundaries"] = {{"lower", answers->lower}, {"right", answers->right}, {"left", answers->left}, {"upper", answers->upper}};
    out["sum"] = s.sum;
    out["start"] = s.start;
    out["value"] = number(s.value);
    return out;
  }

  if (!replay || replay->answers().dx != answers->dx || replay->answers().dy != answers->dy ||
      replay->answers().lower != answers->lower || replay->answers().right != answers->right ||
      replay->answers().left != answers->left || replay->answers().upper != answers->upper)
    replay.emplace(*answers);
  replay->advance_to(layer - 1);
  const UpdateSteps u = replay->next_update(i, j);

  Json neighbours = Json::array();
  const std::array<Point, 4> around = {{{i + 1, j}, {i - 1, j}, {i, j + 1}, {i, j - 1}}};
  for (const Point p : around) {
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
                  {"termY", number(u.term_y)},
                  {"termYStored", number(u.term_y_stored)},
                  {"r", number(u.r)},
                  {"product", number(u.product)},
                  {"value", number(u.value)}};
  if (!out.contains("printed")) out["printed"] = edited(u.value);
  out["value"] = number(u.value);
  out["storedIn"] = storage_layer(layer);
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

// One pass's explanations, its frames from `first` to before `last`.
void append_pass(std::string& out, const Pass& pass, std::size_t first, std::size_t last) {
  const std::optional<PassAnswers> answers = pass_answers(pass.settings);
  out += "{\"number\":" + std::to_string(pass.number) + ",\"status\":";
  if (!answers) {
    out += "\"noAnswers\",\"dx\":null,\"dy\":null,\"coefficient\":null,\"start\":null,\"layers\":[";
    for (std::size_t k = first; k < last; ++k) out += k == first ? "null" : ",null";
    out += "]}";
    return;
  }
  PassReplay replay(*answers);
  Json start = Json::array();
  for (const float v : replay.start()) start.push_back(number(v));
  out += "\"known\",\"dx\":";
  append(out, number(answers->dx));
  out += ",\"dy\":";
  append(out, number(answers->dy));
  out += ",\"coefficient\":";
  append(out, coefficient_json(replay.coefficient()));
  out += ",\"start\":";
  append(out, start);
  out += ",\"layers\":[";
  for (std::size_t k = first; k < last; ++k) {
    if (k > first) out += ',';
    const Frame& f = pass.frames[k];
    if (f.layer == 1) {
      out += "null";
      continue;
    }
    replay.advance_to(f.layer - 1);
    Json previous = Json::array(), steps = Json::array();
    for (const Point p : INTERIOR_ORDER) previous.push_back(number(replay.values()[at(p.column, p.row)]));
    for (std::size_t q = 0; q < INTERIOR_ORDER.size(); ++q)
      steps.push_back(q < static_cast<std::size_t>(f.points)
                          ? steps_array(replay.next_update(INTERIOR_ORDER[q].column, INTERIOR_ORDER[q].row))
                          : Json(nullptr));
    append(out, Json{{"layer", f.layer}, {"storedIn", storage_layer(f.layer)}, {"previous", previous}, {"steps", steps}});
  }
  out += "]}";
}

std::string document_head() {
  return "{\"format\":\"laplace-explanations\",\"version\":" + std::to_string(EXPLANATIONS_VERSION) +
         ",\"computedBy\":\"laplace-view\",\"steps\":[\"sx\",\"quotientX\",\"termX\",\"sy\",\"termY\","
         "\"termYStored\",\"r\",\"product\",\"value\"],\"passes\":[";
}

}  // namespace

std::string explanations_document(const RunModel& model) {
  std::string out = document_head();
  for (std::size_t k = 0; k < model.passes.size(); ++k) {
    if (k > 0) out += ',';
    append_pass(out, model.passes[k], 0, model.passes[k].frames.size());
  }
  return out + "]}\n";
}

std::string explanations_document(const RunModel& model, int pass, std::int64_t layer) {
  if (pass < 1 || static_cast<std::size_t>(pass) > model.passes.size()) return {};
  const Pass& p = model.passes[static_cast<std::size_t>(pass - 1)];
  const Frame* f = kept_frame(p, layer);
  if (f == nullptr) return {};
  const auto k = static_cast<std::size_t>(f - p.frames.data());
  std::string out = document_head();
  append_pass(out, p, k, k + 1);
  return out + "]}\n";
}

}  // namespace laplace::view
