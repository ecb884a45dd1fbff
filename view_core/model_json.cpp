/*
 * Builds the run model's JSON as one line whose pieces go to a callback as they become known.
 * begin opens the object with the format head and an open passes array, pass adds each pass with
 * its flow, and end closes the array and adds the questions, the ending and the error. Each piece
 * is dumped as a whole object, then reopened or joined by swapping a brace for a comma, so the
 * calls must come in the order begin, pass for each pass, end. model_json gathers the same pieces
 * into one string, and write_json_string streams a long string with the same escaping.
 */
#include "view_core/model_json.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <nlohmann/json.hpp>

#include "view_core/exports.h"
#include "view_core/flow_json.h"
#include "view_core/steady_state.h"
#include "view_core/thinning.h"

namespace laplace::view {
namespace {

using Json = nlohmann::ordered_json;

// JSON has no NaN or infinity, so a non-finite double is written as null.
Json number(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }

// An absent value becomes null; a floating value goes through number, so a non-finite one is null
// too; an integer is written as it is.
template <class T>
Json optional_number(const std::optional<T>& v) {
  if (!v) return nullptr;
  if constexpr (std::is_floating_point_v<T>) return number(*v);
  else return *v;
}

// Texts are always kept; a value is null when the reading is not shown or is not finite.
template <std::size_t N>
Json readings(const std::array<Reading, N>& r) {
  Json texts = Json::array(), values = Json::array();
  for (const Reading& x : r) {
    texts.push_back(x.text());
    values.push_back(x.shown() ? number(x.value()) : Json(nullptr));
  }
  return Json{{"texts", texts}, {"values", values}};
}

Json points(std::span<const Point> order) {
  Json out = Json::array();
  for (const Point p : order) out.push_back(Json::array({p.column, p.row}));
  return out;
}

// Like the other name maps below, the return after the switch only serves a value outside the
// enumerators.
const char* kind_name(PassKind kind) {
  switch (kind) {
    case PassKind::first: return "first";
    case PassKind::new_spacing: return "newSpacing";
    case PassKind::new_count: return "newCount";
  }
  return "first";
}

const char* question_name(QuestionKind kind) {
  switch (kind) {
    case QuestionKind::spacings: return "spacings";
    case QuestionKind::lower: return "lower";
    case QuestionKind::right: return "right";
    case QuestionKind::left: return "left";
    case QuestionKind::upper: return "upper";
    case QuestionKind::confirm: return "confirm";
    case QuestionKind::count: return "count";
    case QuestionKind::menu: return "menu";
    case QuestionKind::new_count: return "newCount";
  }
  return "";
}

Json outcome_name(Outcome o) {
  switch (o) {
    // No outcome is written as JSON null rather than as a string.
    case Outcome::none: return nullptr;
    case Outcome::go_on: return "continue";
    case Outcome::end: return "end";
    case Outcome::new_spacing: return "newSpacing";
    case Outcome::new_count: return "newCount";
    case Outcome::start_over: return "startOver";
  }
  return nullptr;
}

const char* steady_name(SteadyStatus s) {
  switch (s) {
    case SteadyStatus::no_settings: return "noSettings";
    case SteadyStatus::no_solution: return "noSolution";
    case SteadyStatus::solved: return "solved";
  }
  return "noSettings";
}

const char* ending_kind_name(EndingKind k) {
  switch (k) {
    case EndingKind::normal: return "normal";
    case EndingKind::report: return "report";
    case EndingKind::stopped: return "stopped";
    case EndingKind::cut: return "cut";
  }
  return "cut";
}

const char* ending_at_name(EndingAt a) {
  switch (a) {
    case EndingAt::start: return "start";
    case EndingAt::setup: return "setup";
    case EndingAt::question: return "question";
    case EndingAt::layer: return "layer";
    case EndingAt::between_layers: return "betweenLayers";
    case EndingAt::closing: return "closing";
    case EndingAt::menu: return "menu";
  }
  return "start";
}

const char* source_name(AnswerSource s) {
  switch (s) {
    case AnswerSource::none: return "none";
    case AnswerSource::echo: return "echo";
    case AnswerSource::file: return "file";
    case AnswerSource::typed: return "typed";
  }
  return "none";
}

// JSON text in which "<", ">" and "&", which only ever occur inside its
// strings, are escaped: the bytes can then stand inside an HTML page's
// script element.
std::string html_safe(const Json& j) {
  std::string out;
  // One line with no indentation, UTF-8 kept unescaped, and invalid UTF-8 replaced instead of
  // throwing; the escaping then works byte by byte.
  for (const char c : j.dump(-1, ' ', false, Json::error_handler_t::replace)) {
    if (c == '<') out += "\\u003c";
    else if (c == '>') out += "\\u003e";
    else if (c == '&') out += "\\u0026";
    else out += c;
  }
  return out;
}


// Per-frame data is laid out column-wise: parallel arrays of layers, point counts, texts, values,
// changes and distances, with one entry per frame.
Json pass_json(const Pass& p) {
  Json frames = {{"stride", p.stride}};
  Json layers = Json::array(), counts = Json::array(), texts = Json::array(), values = Json::array(),
       changes = Json::array(), distances = Json::array();
  for (const Frame& f : p.frames) {
    layers.push_back(f.layer);
    counts.push_back(f.points);
    const Json r = readings(f.interior);
    texts.push_back(r["texts"]);
    values.push_back(r["values"]);
    changes.push_back(optional_number(f.change));
    // A distance from the steady state is given only for a frame holding all interior points; a
    // partial frame gets null.
    distances.push_back(f.points == INTERIOR_POINTS ? number(distance(f.interior, p.steady)) : Json(nullptr));
  }
  frames["layers"] = layers;
  frames["points"] = counts;
  frames["texts"] = texts;
  frames["values"] = values;
  frames["changes"] = changes;
  frames["distances"] = distances;

  Json plot_layers = Json::array(), plot_changes = Json::array(), plot_distances = Json::array();
  for (const PlotPoint& q : p.plot) {
    plot_layers.push_back(q.layer);
    plot_changes.push_back(number(q.change));
    plot_distances.push_back(number(q.distance));
  }
  const Settings& s = p.settings;
  Json steady_values = nullptr;
  // Steady values are listed only when solved; otherwise the field is null.
  if (p.steady.status == SteadyStatus::solved) {
    steady_values = Json::array();
    for (const double v : p.steady.values) steady_values.push_back(v);
  }
  return Json{
      {"number", p.number},
      {"setup", p.setup},
      {"kind", kind_name(p.kind)},
      {"firstLine", p.first_line},
      {"lastLine", p.last_line},
      {"settings",
       {{"dx", optional_number(s.dx)},
        {"dy", optional_number(s.dy)},
        {"lower", optional_number(s.lower)},
        {"right", optional_number(s.right)},
        {"left", optional_number(s.left)},
        {"upper", optional_number(s.upper)},
        {"count", optional_number(s.count)}}},
      {"start", readings(p.start)},
      {"lastLayer", p.last_layer},
      {"lastLayerPoints", p.last_layer_points},
      {"closed", p.closed},
      {"closing", p.closing ? readings(*p.closing) : Json(nullptr)},
      {"frames", frames},
      {"changes", {{"count", p.change_count}, {"last", optional_number(p.last_change)}, {"nonFinite", p.non_finite_changes}}},
      {"plot", {{"layers", plot_layers}, {"changes", plot_changes}, {"distances", plot_distances}, {"thinned", p.plot_thinned}}},
      {"steady", {{"computedBy", "laplace-view"}, {"status", steady_name(p.steady.status)}, {"values", steady_values}}},
  };
}

Json question_json(const Question& q) {
  Json answer = nullptr;
  if (q.answer) {
    const Answer& a = *q.answer;
    Json values = Json::array();
    // An answer with no numbers is a letter answer, written as a one-character string.
    if (a.numbers.empty()) values.push_back(std::string(1, a.letter));
    for (const double v : a.numbers) {
      // Spacings are reals, so a non-finite one becomes null; the numbers of every other question
      // are truncated to integers.
      if (q.kind == QuestionKind::spacings) values.push_back(number(v));
      else values.push_back(static_cast<std::int64_t>(v));  // a 32-bit integer variable
    }
    answer = Json{{"typed", a.typed}, {"values", values}, {"firstLine", a.first_line}, {"lastLine", a.last_line},
                  {"refused", a.refused}};
  }
  return Json{{"kind", question_name(q.kind)}, {"line", q.line},    {"answered", q.answered},
              {"outcome", outcome_name(q.outcome)}, {"pass", q.pass}, {"answer", answer}};
}

Json ending_json(const Ending& e) {
  Json report = nullptr;
  // The report's line is null when the report does not appear in the transcript.
  if (e.report)
    report = Json{{"line", e.report->in_transcript ? Json(e.report->line) : Json(nullptr)},
                  {"heading", e.report->heading},
                  {"message", e.report->message},
                  {"inTranscript", e.report->in_transcript}};
  return Json{{"kind", ending_kind_name(e.kind)},
              {"at", ending_at_name(e.at)},
              {"line", e.line},
              {"question", optional_number(e.question)},
              {"pass", optional_number(e.pass)},
              {"layer", optional_number(e.layer)},
              {"points", optional_number(e.points)},
              {"cutInside", optional_number(e.cut_inside)},
              {"report", report}};
}

}  // namespace

void ModelJsonWriter::begin(const std::string& source, std::size_t max_frames) {
  const Json head = {
      {"format", "laplace-run-model"},
      {"version", MODEL_VERSION},
      {"producer", producer_},
      {"source", source},
      {"grid", {{"columns", GRID_COLUMNS}, {"rows", GRID_ROWS}, {"interior", points(INTERIOR_ORDER)}, {"edges", points(EDGE_ORDER)}}},
      {"rules", {{"maxFrames", max_frames}, {"exactChanges", EXACT_CHANGES}, {"maxStretches", MAX_STRETCHES}}},
  };
  // html_safe dumps the head as a complete object; replacing its final '}' keeps the object open.
  std::string text = html_safe(head);
  text.back() = ',';  // the object goes on with the passes
  text.append("\"passes\":[");
  out_(text);
}

void ModelJsonWriter::pass(const Pass& p) {
  // first_pass_ puts a comma before every pass except the first in the passes array.
  if (!first_pass_) out_(",");
  std::string text = html_safe(pass_json(p));
  text.back() = ',';  // the pass goes on with its flow
  text.append("\"flow\":");
  out_(text);
  // write_flow sends its own pieces straight to out_, without html_safe, and closes its flow
  // object; the '}' that follows closes the pass object reopened above.
  write_flow(out_, p);
  out_("}");
  first_pass_ = false;
}

void ModelJsonWriter::end(const RunModel& m) {
  Json questions = Json::array();
  for (const Question& q : m.questions) questions.push_back(question_json(q));
  Json error = nullptr;
  if (m.error)
    error = Json{{"line", m.error->line}, {"reason", m.error->reason},
                 {"input", m.error->in_answers ? "answers" : "transcript"}};
  const Json tail = {
      {"finished", m.finished},
      {"input",
       {{"lines", m.lines},
        {"lineEnds", {{"lf", m.line_ends.lf}, {"crlf", m.line_ends.crlf}, {"crcrlf", m.line_ends.crcrlf}}},
        {"answers", source_name(m.answers)}}},
      {"setups", m.setups},
      {"lastSetup", readings(m.last_setup)},
      {"questions", questions},
      {"ending", ending_json(m.ending)},
      {"error", error},
  };
  // The tail is dumped as a whole object and its opening '{' turned into ','; after the ']' that
  // closes the passes, its keys continue the head's object and its '}' ends the model.
  std::string text = html_safe(tail);
  text.front() = ',';  // after the passes
  out_("]");
  out_(text);
  // This single LF ends the one line of JSON.
  out_("\n");
}

// Collects the writer's pieces into one string, calling begin, pass for each pass and end in the
// required order.
std::string model_json(const RunModel& m, const std::string& producer) {
  std::string out;
  ModelJsonWriter writer([&out](std::string_view piece) { out.append(piece); }, producer);
  writer.begin(m.source, m.max_frames);
  for (const Pass& p : m.passes) writer.pass(p);
  writer.end(m);
  return out;
}

void write_json_string(const ModelJsonWriter::Out& out, std::string_view text) {
  // Each piece but the last ends in an ASCII byte, after which the dump's
  // UTF-8 decoder is at the start of a character (a sequence cut short is
  // given up on by then), so the pieces read as the whole would.
  constexpr std::size_t PIECE = std::size_t{1} << 16;
  out("\"");
  // Each piece starts at k and is about PIECE bytes long; the last piece stops at the end of the
  // text.
  for (std::size_t k = 0; k < text.size();) {
    std::size_t end = std::min(text.size(), k + PIECE);
    while (end < text.size() && static_cast<unsigned char>(text[end - 1]) >= 0x80) ++end;
    // Each piece is escaped on its own as a separate JSON string.
    const std::string piece = html_safe(Json(std::string(text.substr(k, end - k))));
    // Dropping the piece's enclosing quotes leaves only its escaped contents; the quotes written
    // before and after the loop make all the pieces one string.
    out(std::string_view(piece).substr(1, piece.size() - 2));
    k = end;
  }
  out("\"");
}

// Writes one object with four keys, each an SVG of the model as a JSON string; the last two flags
// of each choice differ across the four, in the pairing the key names give with arrows and
// contours.
void write_exports(const ModelJsonWriter::Out& out, const RunModel& model) {
  const std::array<std::pair<const char*, SvgChoice>, 4> pictures = {{{"svg", {{}, {}, false, false}},
                                                                      {"svgArrows", {{}, {}, true, false}},
                                                                      {"svgContours", {{}, {}, false, true}},
                                                                      {"svgFlow", {{}, {}, true, true}}}};
  // One picture at a time: a run of many passes draws a long plot.
  for (std::size_t k = 0; k < pictures.size(); ++k) {
    std::string why;
    // The first key opens the object, and each later key is led by a comma.
    out(std::string(k == 0 ? "{\"" : ",\"") + pictures[k].first + "\":");
    write_json_string(out, model_svg(model, pictures[k].second, why));
  }
  out("}\n");
}

}  // namespace laplace::view
