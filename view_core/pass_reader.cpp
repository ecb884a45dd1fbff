/*
 * Reads one pass's transcript record by record as a small state machine. set_next announces the
 * one or two records that may come next, and take matches a line against them and hands it to
 * take_record, take_blank or take_closing, each of which advances step_ and calls set_next again.
 * Point records are matched by a prebuilt text of their layer, column and row fields, so only the
 * value is parsed. A full layer is measured against the layer before, sent to the sink and thinned
 * into frames and the plot, and composed gives a snapshot at any point, the partial layer
 * included.
 */
#include "view_core/pass_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

#include "solver/dialogue_shape.h"
#include "solver/dialogue_texts.h"
#include "view_core/record_fields.h"
#include "view_core/steady_state.h"

namespace laplace::view {
namespace {

namespace shape = solver::shape;
constexpr std::string_view BLANK = solver::texts::BLANK;

constexpr std::size_t LAYER_FIELD = INTEGER_FIELD_WIDTH;           // the layer's field
constexpr std::size_t PLACE_FIELDS = 2 * (INTEGER_FIELD_WIDTH + 1);  // column and row, separators included
// Width of a layer record's three integer fields together; a point record is this plus
// VALUE_FIELD, the value's field with its separator blank.
constexpr std::size_t LAYER_INTEGERS = LAYER_FIELD + PLACE_FIELDS;
constexpr std::size_t VALUE_FIELD = REAL_FIELD_WIDTH + 1;

// The column and row fields of each interior point, in the order every
// layer prints them.
struct PlaceFields {
  std::array<std::array<char, PLACE_FIELDS>, INTERIOR_POINTS> text{};
};
// Built once, on first use, and shared by every reader; each entry is the exact text set_next
// copies after the layer field, so a record's integers compare with one memcmp.
const PlaceFields& place_fields() {
  static const PlaceFields fields = [] {
    PlaceFields f;
    for (std::size_t k = 0; k < INTERIOR_ORDER.size(); ++k) {
      const std::string s = number_field(std::to_string(INTERIOR_ORDER[k].column), FieldKind::integer, false) +
                            number_field(std::to_string(INTERIOR_ORDER[k].row), FieldKind::integer, false);
      std::memcpy(f.text[k].data(), s.data(), PLACE_FIELDS);
    }
    return f;
  }();
  return fields;
}


}  // namespace

// Layer 1 is the set-up's start, not a record to read: its interior becomes the first frame and
// the baseline previous_ for layer 2's change, and reading begins at layer 2. The closing record
// is fixed in advance from the start's values at the closing points, its first field without a
// separator.
PassReader::PassReader(Pass pass, std::size_t max_frames, const LayerSink* sink)
    : pass_(std::move(pass)), sink_(sink), frames_(max_frames) {
  for (std::size_t k = 0; k < INTERIOR_ORDER.size(); ++k) {
    const Point p = INTERIOR_ORDER[k];
    const Reading& r = pass_.start[static_cast<std::size_t>(grid_index(p.column, p.row))];
    previous_[k] = r.value();
    layer_.interior[k] = r;
  }
  layer_.layer = 1;
  layer_.points = INTERIOR_POINTS;
  frames_.add(layer_);
  for (std::size_t k = 0; k < shape::CLOSING_POINTS.size(); ++k) {
    const shape::GridPoint& at = shape::CLOSING_POINTS[k];
    closing_ += number_field(pass_.start[static_cast<std::size_t>(grid_index(at.column, at.row))].text(),
                             FieldKind::real, k == 0);
  }
  set_next();
}

void PassReader::set_next() {
  next_count_ = 1;
  switch (step_) {
    case Step::record: {
      char* at = prefix_.data();
      if (count_ == 0) {  // a new layer's field
        // Blank-fill, then right-align the layer number as number_field would; the field stays in
        // prefix_ for the layer's later records, which only replace the place fields.
        std::memset(at, ' ', LAYER_FIELD);
        char digits[12];
        const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, next_layer_);
        const auto n = static_cast<std::size_t>(end - digits);
        std::memcpy(at + LAYER_FIELD - n, digits, n);
      }
      std::memcpy(at + LAYER_FIELD, place_fields().text[static_cast<std::size_t>(count_)].data(), PLACE_FIELDS);
      // The known part is the integers only; the width adds the value's field, which take_record
      // parses.
      next_[0] = {std::string_view(prefix_.data(), LAYER_INTEGERS), LAYER_INTEGERS + VALUE_FIELD};
      // Before a layer's first record, the closing block may begin instead.
      if (count_ == 0) next_[next_count_++] = {BLANK, BLANK.size()};
      break;
    }
    case Step::layer_blank:
    case Step::closing_blank: next_[0] = {BLANK, BLANK.size()}; break;
    case Step::closing_record: next_[0] = {closing_, closing_.size()}; break;
    // Nothing is offered once the pass is over, so take reports any further line through problem.
    case Step::over: next_count_ = 0; break;
  }
}

// A failure of the first candidate falls through to the second, and only the last candidate's
// failure is returned as it is. A line that fits no candidate, or fails the first and misses the
// second, gets problem's reason.
std::optional<std::string> PassReader::take(std::string_view text) {
  for (std::size_t k = 0; k < next_count_; ++k) {
    const NextRecord& r = next_[k];
    if (text.size() == r.width && text.starts_with(r.known)) {
      std::optional<std::string> problem = take(k, text);
      if (!problem || k + 1 == next_count_) return problem;
    }
  }
  return problem(text);
}

std::string PassReader::problem(std::string_view text) const {
  switch (step_) {
    case Step::record:
      // A blank record in mid-layer means the output stopped before the layer's last point;
      // next_layer_ is still the layer being read.
      if (count_ > 0 && text == BLANK)
        return "layer " + std::to_string(next_layer_) + " ends after " + std::to_string(count_) + " of its " +
               std::to_string(INTERIOR_POINTS) + " records";
      return record_problem(text);
    case Step::layer_blank:
      // complete_layer has already advanced next_layer_, hence the minus one.
      return "expected the blank record after the " + std::to_string(INTERIOR_POINTS) + " records of layer " +
             std::to_string(next_layer_ - 1) + ", found " + shown(text);
    case Step::closing_record: return closing_problem(text);
    case Step::closing_blank: return "expected the blank record after the closing record, found " + shown(text);
    case Step::over: break;
  }
  return "expected nothing more of this pass, found " + shown(text);
}

void PassReader::begin() {
  if (begun_) return;
  // The pass runs: its layer 1 is the start the set-up printed.
  begun_ = true;
  Interior start;
  for (std::size_t k = 0; k < INTERIOR_ORDER.size(); ++k)
    start[k] = pass_.start[static_cast<std::size_t>(grid_index(INTERIOR_ORDER[k].column, INTERIOR_ORDER[k].row))];
  // The sink is optional and may hold an empty function; either way layer 1 then goes nowhere.
  if (sink_ != nullptr && *sink_) (*sink_)(pass_, 1, start);
}

std::optional<std::string> PassReader::take(std::size_t which, std::string_view body) {
  // Runs before anything is taken, so layer 1 reaches the sink ahead of any layer complete_layer
  // sends, even when the line then fails to fit.
  begin();
  switch (step_) {
    // Where two records were offered (a layer's first record or the closing block's blank), which
    // picks between them.
    case Step::record: return which == 0 ? take_record(body) : take_blank(body);
    case Step::closing_record: return take_closing(body);
    case Step::layer_blank:
    case Step::closing_blank: return take_blank(body);
    case Step::over: break;
  }
  return "expected nothing more of this pass";
}

// The caller has matched the line to the blank record (which a copy of a
// terminal window shows as an empty line).
std::optional<std::string> PassReader::take_blank(std::string_view) {
  switch (step_) {
    case Step::record: step_ = Step::closing_record; break;  // no further layer
    case Step::layer_blank: step_ = Step::record; break;
    case Step::closing_blank: step_ = Step::over; break;
    default: return "expected a blank record";
  }
  set_next();
  return std::nullopt;
}

std::optional<std::string> PassReader::take_record(std::string_view body) {
  const auto k = static_cast<std::size_t>(count_);
  std::optional<PrintedReal> value;
  // Checks the width and the integer text again, so a direct take(0, ...) with an unmatched line
  // also fails; the value's field must begin with at least one blank, its separator, and hold some
  // text.
  if (body.size() == LAYER_INTEGERS + VALUE_FIELD && std::memcmp(body.data(), prefix_.data(), LAYER_INTEGERS) == 0) {
    std::string_view field = body.substr(LAYER_INTEGERS);
    const std::size_t text = field.find_first_not_of(' ');
    if (text != 0 && text != std::string_view::npos) value = read_printed_real(field.substr(text));
  }
  if (!value) return record_problem(body);
  // The frame keeps the printed 32-bit pattern, and current_ the exact value of the text, which
  // the change and the distance use.
  layer_.interior[k] = Reading(value->bits);
  current_[k] = value->value;
  ++count_;
  layer_.layer = next_layer_;
  layer_.points = count_;
  // The header's progress moves with every record, so a transcript cut mid-layer still tells how
  // far it got.
  pass_.last_layer = next_layer_;
  pass_.last_layer_points = count_;
  // complete_layer resets count_ to 0 and moves to layer_blank, so set_next then offers only the
  // blank record.
  if (count_ == INTERIOR_POINTS) complete_layer();
  set_next();
  return std::nullopt;
}

std::string PassReader::record_problem(std::string_view body) const {
  std::array<FieldValue, LAYER_RECORD.size()> v;
  const std::size_t width = record_width(LAYER_RECORD);
  if (body.size() != width)
    return "expected a layer record of " + std::to_string(width) + " characters (" + layout_text(LAYER_RECORD) +
           "), found " + std::to_string(body.size()) + " characters: " + shown(body);
  // A line of the right width with malformed fields gets read_record's reason; a readable one can
  // only have the wrong integers, reported against the point expected next.
  const std::string reason = read_record(body, LAYER_RECORD, v);
  if (!reason.empty()) return "a layer record: " + reason;
  const Point p = INTERIOR_ORDER[static_cast<std::size_t>(count_)];
  return "expected the record of layer " + std::to_string(next_layer_) + ", column " + std::to_string(p.column) +
         ", row " + std::to_string(p.row) + "; found layer " + std::to_string(v[0].integer) + ", column " +
         std::to_string(v[1].integer) + ", row " + std::to_string(v[2].integer);
}

void PassReader::complete_layer() {
  // The change is the largest absolute difference at any interior point between this layer and the
  // one before, or NaN if either layer holds a value that is not finite. Example: previous 1.0 and
  // 2.0, current 1.5 and 1.25 give 0.5 and 0.75, so 0.75.
  double largest = 0.0;
  bool finite = true;
  for (std::size_t q = 0; q < current_.size(); ++q) {
    if (!std::isfinite(current_[q]) || !std::isfinite(previous_[q])) finite = false;
    else largest = std::max(largest, std::fabs(current_[q] - previous_[q]));
  }
  const double change = finite ? largest : std::nan("");
  layer_.change = change;
  ++pass_.change_count;
  pass_.last_change = change;
  if (!finite) ++pass_.non_finite_changes;
  // Each complete layer becomes one plot point (layer, change, distance from the pass's steady
  // state) and one frame; the thinners decide which are kept.
  plot_.add({layer_.layer, change, distance(current_, pass_.steady)});
  if (sink_ != nullptr && *sink_) (*sink_)(pass_, layer_.layer, layer_.interior);
  frames_.add(layer_);
  // This layer becomes the baseline for the next layer's change.
  previous_ = current_;
  ++next_layer_;
  count_ = 0;
  step_ = Step::layer_blank;
}

std::string PassReader::closing_problem(std::string_view body) const {
  std::array<FieldValue, CLOSING_RECORD.size()> v;
  const std::size_t width = record_width(CLOSING_RECORD);
  if (body.size() != width)
    return "expected the closing record of " + std::to_string(width) + " characters (" +
           layout_text(CLOSING_RECORD) + "), found " + std::to_string(body.size()) + " characters: " + shown(body);
  const std::string reason = read_record(body, CLOSING_RECORD, v);
  if (!reason.empty()) return "the closing record: " + reason;
  // Compares each field's text with the start's text at the same closing point and names the first
  // that differs.
  for (std::size_t k = 0; k < shape::CLOSING_POINTS.size(); ++k) {
    const shape::GridPoint& at = shape::CLOSING_POINTS[k];
    const std::string edge = pass_.start[static_cast<std::size_t>(grid_index(at.column, at.row))].text();
    if (v[k].text != edge)
      return std::string("the closing record's ") + CLOSING_RECORD[k].name + " is " + std::string(v[k].text) +
             ", but the boundary report gave " + edge + " for column " + std::to_string(at.column) + ", row " +
             std::to_string(at.row);
  }
  // Reached when every field reads and matches, yet the line still differs from closing_.
  return "the closing record does not repeat the boundary values";
}

std::optional<std::string> PassReader::take_closing(std::string_view body) {
  // Only an exact copy of closing_ is taken; the stored closing values are the start's readings,
  // not a new parse of the line.
  if (body != closing_) return closing_problem(body);
  std::array<Reading, 3> closing;
  for (std::size_t k = 0; k < shape::CLOSING_POINTS.size(); ++k) {
    const shape::GridPoint& at = shape::CLOSING_POINTS[k];
    closing[k] = pass_.start[static_cast<std::size_t>(grid_index(at.column, at.row))];
  }
  pass_.closing = closing;
  pass_.closed = true;
  step_ = Step::closing_blank;
  set_next();
  return std::nullopt;
}

bool PassReader::reopen_layers() {
  // Allowed only right after the closing block's first blank, when count_ is still 0, so set_next
  // again offers the next layer's first record or the blank.
  if (step_ != Step::closing_record) return false;
  step_ = Step::record;
  set_next();
  return true;
}

PassReader::Stop PassReader::stop() const {
  // A record step with no record read yet, like the step after a layer's blank, counts as between
  // layers.
  if (step_ == Step::record && count_ > 0) return Stop::in_layer;
  if (step_ == Step::closing_record || step_ == Step::closing_blank || step_ == Step::over) return Stop::closing;
  return Stop::between_layers;
}

Pass PassReader::composed() const {
  Pass p = pass_;
  p.frames = frames_.frames();
  p.stride = frames_.stride();
  if (count_ > 0) {  // the layer the transcript ends in
    Frame partial = layer_;
    // Points the transcript has not reached are reset to an empty Reading, and the change is
    // cleared because layer_ still carries the previous complete layer's change.
    for (std::size_t k = static_cast<std::size_t>(partial.points); k < partial.interior.size(); ++k)
      partial.interior[k] = Reading{};
    partial.change.reset();
    p.frames.push_back(std::move(partial));
  }
  p.plot = plot_.points();
  p.plot_thinned = plot_.thinned();
  return p;
}

}  // namespace laplace::view
