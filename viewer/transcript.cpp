/*
 * Parses the text of one console run of a grid solver into a Run: its setups, the questions it
 * asked, each sweep pass with a bounded set of layer frames and per-layer changes, and a sentence
 * saying how the run ended. read_transcript splits the input into lines, rejects non-printable
 * bytes and hands each line to Reader. Reader is a state machine that walks Step values through
 * the title, prompts, boundary and initial reports, continue prompts, sweep layers, closing record
 * and menu, and can switch to a run-time error report from any step. FrameThinner bounds the
 * frames kept per pass, and Reader::finish classifies the ending. Any mismatch throws
 * TranscriptError carrying the line number.
 */
#include "viewer/transcript.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

#include "solver/dialogue_texts.h"
#include "viewer/record_fields.h"

namespace laplace::view {

TranscriptError::TranscriptError(long line, const std::string& reason)
    : std::runtime_error("line " + std::to_string(line) + ": " + reason), line_(line), reason_(reason) {}

namespace {

using namespace solver::texts;

// The continue prompt with its blank records: two before, two after a yes.
constexpr std::array<std::string_view, 5> CONFIRM = {BLANK, BLANK, CONTINUE_PROMPT, BLANK, BLANK};
// A line starting with this text begins an error report at whatever step the run is in;
// is_report_heading checks the rest of the heading.
constexpr std::string_view REPORT_START = "run-time error ";

// The boundary and initial reports share this layout; layer records put the layer number first,
// and the closing record's three values are checked against the boundary report in
// closing_record().
constexpr std::array<FieldSpec, 3> REPORT_LAYOUT = {{
    {FieldKind::integer, "column"},
    {FieldKind::integer, "row"},
    {FieldKind::real, "value"},
}};
constexpr std::array<FieldSpec, 4> LAYER_LAYOUT = {{
    {FieldKind::integer, "layer"},
    {FieldKind::integer, "column"},
    {FieldKind::integer, "row"},
    {FieldKind::real, "value"},
}};
constexpr std::array<FieldSpec, 3> CLOSING_LAYOUT = {{
    {FieldKind::real, "lower value"},
    {FieldKind::real, "right value"},
    {FieldKind::real, "left value"},
}};

// Points of the reports in the order they are printed: the boundary report
// row by row, the edge points only; the initial report rows 2-4, columns 2-6.
struct Point {
  int i;
  int j;
};
// The number of boundary records; the loop below must yield exactly this many points to fill its
// array.
constexpr int EDGE_POINTS = GRID_POINTS - INTERIOR_POINTS;
// Evaluated at compile time, scanning row by row: the first and last rows give every column, and
// the rows between give only columns 1 and GRID_COLUMNS.
constexpr std::array<Point, EDGE_POINTS> BOUNDARY_ORDER = [] {
  std::array<Point, EDGE_POINTS> order{};
  std::size_t k = 0;
  for (int j = 1; j <= GRID_ROWS; ++j)
    for (int i = 1; i <= GRID_COLUMNS; ++i)
      if (i == 1 || i == GRID_COLUMNS || j == 1 || j == GRID_ROWS) order[k++] = {i, j};
  return order;
}();
// Maps the k-th interior record to its point, row by row; with five interior columns, k = 7 gives
// column 2 + 2 = 4, row 2 + 1 = 3.
constexpr Point interior_point(int k) { return {2 + k % INTERIOR_COLUMNS, 2 + k / INTERIOR_COLUMNS}; }

// Quotes text for error messages, cutting it to 72 characters plus "..." so a long garbage line
// does not flood the message.
std::string shown(std::string_view text) {
  if (text.empty()) return "an empty line";
  constexpr std::size_t longest = 72;
  if (text.size() > longest) return "\"" + std::string(text.substr(0, longest)) + "...\"";
  return "\"" + std::string(text) + "\"";
}

// Describes a layout for width errors, e.g. "column, row and value in I + J + K columns", where
// every field after the first is counted one column wider than its own field width.
std::string layout_text(std::span<const FieldSpec> layout) {
  std::string names, widths;
  for (std::size_t k = 0; k < layout.size(); ++k) {
    if (k > 0) {
      names += k + 1 == layout.size() ? " and " : ", ";
      widths += " + ";
    }
    names += layout[k].name;
    const std::size_t width = layout[k].kind == FieldKind::integer ? INTEGER_FIELD_WIDTH : REAL_FIELD_WIDTH;
    widths += std::to_string(width + (k > 0 ? 1 : 0));
  }
  return names + " in " + widths + " columns";
}

bool finite(double v) { return std::isfinite(v); }

// Keeps at most `max_frames` frames of a pass whose length is not known in
// advance: layer 1 and every stride-th layer after it, the stride doubling
// whenever they would not fit, and the last layer seen.
class FrameThinner {
 public:
  // One slot is held back for the tail frame; Reader clamps max_frames to at least 2, so this
  // limit is at least 1.
  explicit FrameThinner(std::size_t max_frames) : regular_limit_(max_frames - 1) {}

  // Example with max_frames 4 (limit 3): layers 1, 2, 3 are kept; layer 4 finds the list full, the
  // stride becomes 2 leaving 1 and 3, and 4 is off-stride so it becomes the tail; 5 is kept; at 7
  // the stride becomes 4 leaving 1 and 5, and 7 is the tail. finish then yields 1, 5, 7 with
  // stride 4.
  void add(Frame frame) {
    if ((frame.layer - 1) % stride_ == 0 && kept_.size() >= regular_limit_) {
      stride_ *= 2;
      std::vector<Frame> fewer;
      fewer.reserve(kept_.size() / 2 + 1);
      for (Frame& f : kept_)
        if ((f.layer - 1) % stride_ == 0) fewer.push_back(std::move(f));
      kept_ = std::move(fewer);
    }
    if ((frame.layer - 1) % stride_ == 0) {
      kept_.push_back(std::move(frame));
      tail_.reset();
    } else {
      tail_ = std::move(frame);
    }
  }

  // The tail is appended last so the pass always ends with the latest layer seen; the thinner is
  // emptied and must not be reused.
  void finish(Pass& pass) {
    if (tail_) kept_.push_back(std::move(*tail_));
    tail_.reset();
    pass.frames = std::move(kept_);
    pass.stride = stride_;
  }

 private:
  std::size_t regular_limit_;
  // Layers whose number minus one is a multiple of this are regular frames; it only grows, by
  // doubling.
  std::int64_t stride_ = 1;
  std::vector<Frame> kept_;
  // The latest off-stride layer, dropped as soon as a regular frame arrives after it.
  std::optional<Frame> tail_;
};

// The steps in the order the run prints them; Reader::line dispatches on the current one.
enum class Step {
  title,
  spacer,
  spacing_prompt,
  lower_prompt,
  right_prompt,
  left_prompt,
  upper_prompt,
  boundary_heading,
  boundary_records,
  first_confirm,
  initial_heading,
  initial_records,
  second_confirm,
  count_prompt,
  sweeps,
  menu,
  after_menu,
  report_message,  // after a report's "run-time error" line
  after_report,
};

// Inside a pass: layer records, the blank after each full layer, then the closing record and its
// blank after a second blank.
enum class SweepStep { record, layer_blank, closing_record, closing_blank };

// Characters that may appear in a record; could_be_cut uses them to accept a cut-off piece of a
// record.
bool is_record_character(char c) {
  return c == ' ' || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == '#' ||
         (c >= 'A' && c <= 'Z');
}

// True when `heading` names a report as the run-time writes it: a letter F
// or M and four digits, alone or before ": ".
bool is_report_heading(std::string_view heading) {
  // Callers only pass lines that start with REPORT_START, so this substr is in range.
  const std::string_view code = heading.substr(REPORT_START.size());
  if (code.size() < 5 || (code[0] != 'F' && code[0] != 'M')) return false;
  for (std::size_t k = 1; k < 5; ++k)
    if (code[k] < '0' || code[k] > '9') return false;
  return code.size() == 5 || code.substr(5).starts_with(": ");
}

// Consumes lines one at a time through line() and last_line(), then finish() once; text_ points
// into the caller's line buffer and is valid only during a call.
class Reader {
 public:
  explicit Reader(const ReadOptions& options) : options_(options) {
    // FrameThinner needs room for at least one regular frame plus the tail.
    if (options_.max_frames < 2) options_.max_frames = 2;
  }

  // Records that some line ended in a bare LF rather than CR LF.
  void note_lf_line_end() { run_.lf_line_ends = true; }

  // Takes one line that has its line end.
  void line(long number, std::string_view text) {
    number_ = number;
    text_ = text;
    // The line right after a report heading may carry its message after "- "; otherwise it falls
    // through and must be empty like everything after a report.
    if (step_ == Step::report_message) {
      step_ = Step::after_report;
      if (text.starts_with("- ")) {
        run_.report->message.assign(text.substr(2));
        return;
      }
    }
    if (step_ == Step::after_report) {
      if (!text.empty()) fail("expected nothing more after the run-time error report, found " + shown(text));
      return;
    }
    // Checked before the step dispatch so a report can interrupt any step, even mid-layer.
    if (text.starts_with(REPORT_START)) {
      begin_report();
      return;
    }
    // An empty line is never a record; it only comes from a report, which
    // starts with a line end of its own.
    if (empty_line_ != 0)
      throw TranscriptError(empty_line_, "an empty line that is not followed by a run-time error report");
    // The empty line is held until the next line: begin_report clears it, and any other line
    // throws at the empty line's own number.
    if (text.empty()) {
      empty_line_ = number;
      return;
    }
    // Any further output from the run means the previous question got an answer.
    if (!run_.questions.empty()) run_.questions.back().answered = true;
    // Copied because text_ views the caller's buffer, which the next getline overwrites.
    last_.assign(text);
    last_line_ = number;
    switch (step_) {
      // Each title line starts a new setup, whether at the start or after menu choice C.
      case Step::title: expect(TITLE, Step::spacer); begin_setup(); break;
      case Step::spacer: expect(SPACER, Step::spacing_prompt); break;
      case Step::spacing_prompt:
        expect(SPACING_PROMPT, Step::lower_prompt);
        ask(QuestionKind::spacings);
        break;
      case Step::lower_prompt:
        expect(LOWER_PROMPT, Step::right_prompt);
        ask(QuestionKind::lower);
        break;
      case Step::right_prompt:
        expect(RIGHT_PROMPT, Step::left_prompt);
        ask(QuestionKind::right);
        break;
      case Step::left_prompt:
        expect(LEFT_PROMPT, Step::upper_prompt);
        ask(QuestionKind::left);
        break;
      case Step::upper_prompt:
        expect(UPPER_PROMPT, Step::boundary_heading);
        ask(QuestionKind::upper);
        break;
      case Step::boundary_heading: expect(BOUNDARY_HEADING, Step::boundary_records); break;
      case Step::boundary_records: boundary_record(); break;
      case Step::first_confirm: confirm(Step::initial_heading); break;
      case Step::initial_heading: expect(INITIAL_HEADING, Step::initial_records); break;
      case Step::initial_records: initial_record(); break;
      case Step::second_confirm: confirm(Step::count_prompt); break;
      case Step::count_prompt:
        expect(COUNT_PROMPT, Step::sweeps);
        // The pass begins before the count question is recorded, so the question can carry the new
        // pass's number.
        begin_pass(PassKind::first);
        ask(QuestionKind::count, pass_.number);
        break;
      case Step::sweeps: sweep_line(); break;
      case Step::menu: menu_line(); break;
      case Step::after_menu: after_menu(); break;
      case Step::report_message:
      case Step::after_report: break;
    }
  }

  // Takes the last line when it has no line end: a whole line whose end was
  // never written (the run was stopped), or a piece of one (cut short).
  void last_line(long number, std::string_view text) {
    // Inside a report the piece is read as usual, then counted as cut short.
    if (step_ == Step::report_message || step_ == Step::after_report) {
      line(number, text);
      cut_inside_ = text.size();
      return;
    }
    // A piece of a line is not part of the run's state.
    const bool had_lines = pass_has_lines_;
    const long pass_last_line = pass_.last_line;
    const std::string last = last_;
    const long last_line = last_line_;
    // If the piece parses as a whole line, the run was stopped with its line end unwritten.
    try {
      line(number, text);
      stopped_ = true;
    } catch (const TranscriptError&) {
      // A piece that could still start an expected line is treated as cut short: the fields it may
      // have changed are put back and only its length is kept.
      if (!could_be_cut(text)) throw;
      number_ = number;
      pass_has_lines_ = had_lines;
      pass_.last_line = pass_last_line;
      last_ = last;
      last_line_ = last_line;
      cut_inside_ = text.size();
    }
  }

  // lines is the count from read_transcript; zero means no lines at all.
  Run finish(long lines) {
    run_.lines = lines;
    if (lines == 0) throw TranscriptError(1, "the transcript is empty");
    run_.ending_kind = ending_kind();
    run_.ending = ending_sentence();
    // A run that ends normally ends at a question whose answer is not printed, so it is marked
    // answered: 'D' at the menu, 'N' at a continue prompt.
    if (run_.ending_kind == Ending::normal && !run_.questions.empty()) {
      Question& q = run_.questions.back();
      q.answered = true;
      q.outcome = q.kind == QuestionKind::menu ? 'D' : 'N';
    }
    // A pass still open at the end is stored as is, without a closing record.
    if (in_pass_) end_pass();
    run_.last_setup = setup_start_;
    return std::move(run_);
  }

 private:
  [[noreturn]] void fail(const std::string& reason) const { throw TranscriptError(number_, reason); }

  // Moving to a new step always restarts the per-step counter.
  void expect(std::string_view wanted, Step next) {
    if (text_ != wanted) fail("expected " + shown(wanted) + ", found " + shown(text_));
    step_ = next;
    count_ = 0;
  }

  // starts_pass is the number of the pass the answer starts, or 0 when it starts none.
  void ask(QuestionKind kind, int starts_pass = 0) {
    Question q;
    q.kind = kind;
    q.line = number_;
    q.starts_pass = starts_pass;
    run_.questions.push_back(q);
  }

  // The width is checked first so a misaligned record gets a message listing the expected fields;
  // read_record returns an empty reason on success.
  void read(std::span<const FieldSpec> layout, const char* what, std::span<FieldValue> values) const {
    const std::size_t width = record_width(layout);
    if (text_.size() != width)
      fail(std::string("expected ") + what + " of " + std::to_string(width) + " characters (" +
           layout_text(layout) + "), found " + std::to_string(text_.size()) + " characters: " + shown(text_));
    const std::string reason = read_record(text_, layout, values);
    if (!reason.empty()) fail(std::string(what) + ": " + reason);
  }

  void begin_report() {
    if (!is_report_heading(text_))
      fail("a run-time error report names its error as F or M and four digits, found " + shown(text_));
    // Captured now, since the step changes to report_message and position() would no longer
    // describe where the run was.
    position_at_report_ = position();
    empty_line_ = 0;
    run_.report = ErrorReport{number_, std::string(text_), {}};
    step_ = Step::report_message;
  }

  // Clears the grid so values from an earlier setup cannot leak into this one.
  void begin_setup() {
    ++run_.setups;
    setup_start_ = {};
  }

  // Records must follow BOUNDARY_ORDER exactly; count_ indexes the point expected next.
  void boundary_record() {
    std::array<FieldValue, 3> v;
    read(REPORT_LAYOUT, "a boundary record", v);
    const Point p = BOUNDARY_ORDER[static_cast<std::size_t>(count_)];
    if (v[0].integer != p.i || v[1].integer != p.j)
      fail("expected the boundary record of column " + std::to_string(p.i) + ", row " + std::to_string(p.j) +
           "; found column " + std::to_string(v[0].integer) + ", row " + std::to_string(v[1].integer));
    // The value's text is kept beside its number so the closing record can be compared character
    // for character.
    setup_start_[static_cast<std::size_t>(grid_index(p.i, p.j))] = Reading{std::string(v[2].text), v[2].real};
    if (++count_ == static_cast<int>(BOUNDARY_ORDER.size())) {
      step_ = Step::first_confirm;
      count_ = 0;
    }
  }

  void initial_record() {
    std::array<FieldValue, 3> v;
    read(REPORT_LAYOUT, "an initial-value record", v);
    const Point p = interior_point(count_);
    if (v[0].integer != p.i || v[1].integer != p.j)
      fail("expected the initial value of column " + std::to_string(p.i) + ", row " + std::to_string(p.j) +
           "; found column " + std::to_string(v[0].integer) + ", row " + std::to_string(v[1].integer));
    setup_start_[static_cast<std::size_t>(grid_index(p.i, p.j))] = Reading{std::string(v[2].text), v[2].real};
    if (++count_ == INTERIOR_POINTS) {
      step_ = Step::second_confirm;
      count_ = 0;
    }
  }

  // count_ indexes CONFIRM: index 2 is the prompt, which records a confirm question; reading the
  // blank at index 3 shows the answer was yes.
  void confirm(Step next) {
    const std::string_view wanted = CONFIRM[static_cast<std::size_t>(count_)];
    if (text_ != wanted) fail("expected " + shown(wanted) + " around the continue prompt, found " + shown(text_));
    if (count_ == 2) ask(QuestionKind::confirm);
    if (count_ == 3) run_.questions.back().outcome = 'Y';
    if (++count_ == static_cast<int>(CONFIRM.size())) {
      step_ = next;
      count_ = 0;
    }
  }

  // Every pass starts from the current setup's values: layer 1 is the setup's interior, and
  // previous_ holds it for the first change.
  void begin_pass(PassKind kind) {
    pass_ = Pass{};
    pass_.number = static_cast<int>(run_.passes.size()) + 1;
    pass_.setup = run_.setups;
    pass_.kind = kind;
    pass_.first_line = number_;
    pass_.last_line = number_;
    pass_.start = setup_start_;
    for (int k = 0; k < INTERIOR_POINTS; ++k) {
      const Point p = interior_point(k);
      const Reading& r = setup_start_[static_cast<std::size_t>(grid_index(p.i, p.j))];
      previous_[static_cast<std::size_t>(k)] = r.value;
      layer_.interior[static_cast<std::size_t>(k)] = r;
    }
    layer_.layer = 1;
    layer_.points = INTERIOR_POINTS;
    thinner_.emplace(options_.max_frames);
    thinner_->add(layer_);
    in_pass_ = true;
    pass_has_lines_ = false;
    sweep_ = SweepStep::record;
    next_layer_ = 2;
    count_ = 0;
    step_ = Step::sweeps;
  }

  // Every sweep line, even a bad one, moves the pass's last line before the checks.
  void sweep_line() {
    pass_has_lines_ = true;
    pass_.last_line = number_;
    switch (sweep_) {
      case SweepStep::record:
        // A blank where a layer's first record should be is the second blank after the last layer,
        // so the closing record follows.
        if (count_ == 0 && text_ == BLANK) {
          sweep_ = SweepStep::closing_record;
          return;
        }
        layer_record();
        return;
      case SweepStep::layer_blank:
        if (text_ != BLANK)
          fail("expected the blank record after the " + std::to_string(INTERIOR_POINTS) + " records of layer " +
               std::to_string(next_layer_ - 1) + ", found " + shown(text_));
        sweep_ = SweepStep::record;
        return;
      case SweepStep::closing_record: closing_record(); return;
      case SweepStep::closing_blank:
        if (text_ != BLANK) fail("expected the blank record after the closing record, found " + shown(text_));
        end_pass();
        step_ = Step::menu;
        count_ = 0;
        return;
    }
  }

  // A blank inside a layer means the layer stopped short; the layer, column and row must match the
  // expected point.
  void layer_record() {
    std::array<FieldValue, 4> v;
    if (count_ > 0 && text_ == BLANK)
      fail("layer " + std::to_string(next_layer_) + " ends after " + std::to_string(count_) + " of its " +
           std::to_string(INTERIOR_POINTS) + " records");
    read(LAYER_LAYOUT, "a layer record", v);
    const Point p = interior_point(count_);
    if (v[0].integer != next_layer_ || v[1].integer != p.i || v[2].integer != p.j)
      fail("expected the record of layer " + std::to_string(next_layer_) + ", column " + std::to_string(p.i) +
           ", row " + std::to_string(p.j) + "; found layer " + std::to_string(v[0].integer) + ", column " +
           std::to_string(v[1].integer) + ", row " + std::to_string(v[2].integer));
    const auto k = static_cast<std::size_t>(count_);
    layer_.interior[k] = Reading{std::string(v[3].text), v[3].real};
    ++count_;
    layer_.layer = next_layer_;
    layer_.points = count_;
    pass_.last_layer = next_layer_;
    // Partial until all interior points of the layer are read; end_pass uses this when the
    // transcript stops mid-layer.
    pass_.last_layer_partial = count_ < INTERIOR_POINTS;
    if (count_ < INTERIOR_POINTS) return;

    // The change is the largest absolute difference from the previous full layer, e.g. values 1.0
    // and 2.5 going to 1.2 and 2.0 give 0.5; any non-finite value makes the layer's change NaN.
    double largest = 0.0;
    bool all_finite = true;
    for (std::size_t q = 0; q < layer_.interior.size(); ++q) {
      const double now = layer_.interior[q].value;
      if (!finite(now) || !finite(previous_[q])) all_finite = false;
      else largest = std::max(largest, std::fabs(now - previous_[q]));
      previous_[q] = now;
    }
    pass_.changes.push_back(all_finite ? largest : std::nan(""));
    thinner_->add(layer_);
    ++next_layer_;
    count_ = 0;
    sweep_ = SweepStep::layer_blank;
  }

  // Each closing value must equal, as text, the boundary value given for its point in this pass's
  // start grid: column 3 row 1, column 7 row 4, column 1 row 4.
  void closing_record() {
    std::array<FieldValue, 3> v;
    read(CLOSING_LAYOUT, "the closing record", v);
    constexpr std::array<Point, 3> shows = {{{3, 1}, {7, 4}, {1, 4}}};
    for (std::size_t k = 0; k < shows.size(); ++k) {
      const Reading& edge = pass_.start[static_cast<std::size_t>(grid_index(shows[k].i, shows[k].j))];
      if (v[k].text != edge.text)
        fail(std::string("the closing record's ") + CLOSING_LAYOUT[k].name + " is " + std::string(v[k].text) +
             ", but the boundary report gave " + edge.text + " for column " + std::to_string(shows[k].i) +
             ", row " + std::to_string(shows[k].j));
    }
    pass_.closed = true;
    sweep_ = SweepStep::closing_blank;
  }

  // A partial last layer is kept as a frame with its unread points reset to empty Readings.
  void end_pass() {
    if (pass_.last_layer_partial) {  // the layer the transcript ends in
      Frame partial = layer_;
      for (std::size_t k = static_cast<std::size_t>(partial.points); k < partial.interior.size(); ++k)
        partial.interior[k] = Reading{};
      thinner_->add(std::move(partial));
    }
    thinner_->finish(pass_);
    thinner_.reset();
    run_.passes.push_back(std::move(pass_));
    pass_ = Pass{};
    in_pass_ = false;
  }

  // Each menu line must match in order; the menu question is recorded only after the last one.
  void menu_line() {
    const std::string_view wanted = MENU[static_cast<std::size_t>(count_)];
    if (text_ != wanted) fail("expected the menu line " + shown(wanted) + ", found " + shown(text_));
    if (++count_ == static_cast<int>(MENU.size())) {
      ask(QuestionKind::menu);
      step_ = Step::after_menu;
      count_ = 0;
    }
  }

  // The first line after the menu shows the choice: A starts a pass with new spacings, B a pass
  // with a new count, C a whole new setup.
  void after_menu() {
    Question& menu = run_.questions.back();
    if (text_ == SPACING_PROMPT) {
      menu.outcome = 'A';
      begin_pass(PassKind::new_spacing);
      ask(QuestionKind::spacings, pass_.number);
    } else if (text_ == NEW_COUNT_PROMPT) {
      menu.outcome = 'B';
      begin_pass(PassKind::new_count);
      ask(QuestionKind::new_count, pass_.number);
    } else if (text_ == TITLE) {
      menu.outcome = 'C';
      // The title line is already consumed here, so the next expected line is the spacer.
      step_ = Step::spacer;
      begin_setup();
    } else {
      fail("after the menu expected " + shown(SPACING_PROMPT) + " (A), " + shown(NEW_COUNT_PROMPT) +
           " (B) or the title (C), found " + shown(text_));
    }
  }

  // True when `text` can be the start of a line that the transcript could
  // hold next.
  bool could_be_cut(std::string_view text) const {
    // A prefix of the report heading, or any line starting with it, is allowed because a report
    // can come at any step.
    const auto starts = [&](std::string_view whole) { return whole.starts_with(text); };
    if (starts(REPORT_START) || text.starts_with(REPORT_START)) return true;
    bool record = false;
    std::vector<std::string_view> texts;
    switch (step_) {
      case Step::title: texts = {TITLE}; break;
      case Step::spacer: texts = {SPACER}; break;
      case Step::spacing_prompt: texts = {SPACING_PROMPT}; break;
      case Step::lower_prompt: texts = {LOWER_PROMPT}; break;
      case Step::right_prompt: texts = {RIGHT_PROMPT}; break;
      case Step::left_prompt: texts = {LEFT_PROMPT}; break;
      case Step::upper_prompt: texts = {UPPER_PROMPT}; break;
      case Step::boundary_heading: texts = {BOUNDARY_HEADING}; break;
      case Step::initial_heading: texts = {INITIAL_HEADING}; break;
      case Step::count_prompt: texts = {COUNT_PROMPT}; break;
      case Step::first_confirm:
      case Step::second_confirm: texts = {CONFIRM[static_cast<std::size_t>(count_)]}; break;
      case Step::menu: texts = {MENU[static_cast<std::size_t>(count_)]}; break;
      case Step::after_menu: texts = {SPACING_PROMPT, NEW_COUNT_PROMPT, TITLE}; break;
      case Step::boundary_records:
      case Step::initial_records:
      case Step::sweeps: record = true; break;
      case Step::report_message:
      case Step::after_report: break;
    }
    for (const std::string_view t : texts)
      if (starts(t)) return true;
    // In record steps a piece is accepted when it is shorter than a layer record and uses only
    // record characters.
    return record && text.size() < record_width(LAYER_LAYOUT) &&
           std::all_of(text.begin(), text.end(), is_record_character);
  }

  // Where the run stands after the lines read so far, as a phrase.
  std::string position() const {
    // Builds phrases used in ending and report sentences, falling back to quoting the last output
    // line.
    const std::string at = " (line " + std::to_string(last_line_) + ")";
    const std::string points = std::to_string(INTERIOR_POINTS);
    switch (step_) {
      case Step::sweeps: {
        const std::string pass = " of pass " + std::to_string(pass_.number);
        if (!pass_has_lines_) return "at the prompt before pass " + std::to_string(pass_.number) + at;
        if (sweep_ == SweepStep::record && count_ > 0)
          return "inside layer " + std::to_string(next_layer_) + pass + ", after " + std::to_string(count_) +
                 " of its " + points + " points" + at;
        if (sweep_ == SweepStep::closing_blank) return "after the closing record" + pass + at;
        return "after layer " + std::to_string(next_layer_ - 1) + pass + ", before its closing record" + at;
      }
      case Step::after_menu: return "at the menu" + at;
      case Step::first_confirm:
      case Step::second_confirm:
        if (count_ == 3) return "at a continue prompt" + at;
        break;
      default: break;
    }
    if (last_line_ == 0) return "before the title";
    return "after " + shown(last_) + at;
  }

  // A report wins unless its last line is cut; an unmatched empty line counts as cut; a normal end
  // is only at a continue prompt or the menu, and every other place counts as cut.
  Ending ending_kind() const {
    if (run_.report) return cut_inside_ ? Ending::cut : Ending::report;
    if (cut_inside_ || empty_line_ != 0) return Ending::cut;
    if (stopped_) return Ending::stopped;
    const bool at_continue = (step_ == Step::first_confirm || step_ == Step::second_confirm) && count_ == 3;
    if (at_continue || step_ == Step::after_menu) return Ending::normal;
    return Ending::cut;
  }

  // number_ is the last line read, so it names the unterminated or cut line.
  std::string ending_sentence() const {
    const std::string line = std::to_string(number_);
    if (run_.report) {
      std::string s = "The run ends with a run-time error report on line " + std::to_string(run_.report->line) +
                      ", " + position_at_report_ + ": " + run_.report->heading;
      if (!run_.report->message.empty()) s += " - " + run_.report->message;
      s += ".";
      if (cut_inside_) s += " The transcript is cut short inside line " + line + ".";
      return s;
    }
    switch (ending_kind()) {
      case Ending::normal: return "The run ends " + position() + ".";
      case Ending::stopped:
        return "The run was stopped " + position() + ": line " + line +
               " has no line end, as when Ctrl-C ends the program.";
      case Ending::cut:
        if (cut_inside_)
          return "The transcript is cut short inside line " + line + " (" + std::to_string(*cut_inside_) +
                 " characters and no line end), " + position() + ".";
        return "The transcript ends " + position() +
               " without the end of the run: it was cut short, or the run ended with an error report that went "
               "elsewhere.";
      case Ending::report: break;
    }
    return {};
  }

  ReadOptions options_;
  Run run_;
  Step step_ = Step::title;
  int count_ = 0;  // lines or records of the current step so far
  long number_ = 0;
  std::string_view text_;  // the line being read
  std::string last_;       // the last line of the run's own output, a copy
  long last_line_ = 0;     // its number
  long empty_line_ = 0;    // an empty line that a report must follow
  // Phrase from position() at the report heading.
  std::string position_at_report_;
  // Set when the last line had no line end yet parsed as a whole line.
  bool stopped_ = false;
  std::optional<std::size_t> cut_inside_;  // the last line is a piece of this many characters

  // The current setup's full grid of readings, filled by the boundary and initial reports.
  std::array<Reading, GRID_POINTS> setup_start_;

  Pass pass_;
  bool in_pass_ = false;
  bool pass_has_lines_ = false;
  SweepStep sweep_ = SweepStep::record;
  // The layer number the next layer record must carry; layer 1 is the setup itself.
  std::int64_t next_layer_ = 2;
  Frame layer_;  // the layer being read
  // The interior values of the last full layer, for the change of the next one.
  std::array<double, INTERIOR_POINTS> previous_{};
  // Present only while a pass is open.
  std::optional<FrameThinner> thinner_;
};

// The line's problem as text, if it is not one line of printable text.
std::optional<std::string> bad_characters(std::string_view text) {
  // Reports only the first byte outside printable ASCII, with its column counted from 1 and its
  // hex code, e.g. a tab gives 0x09.
  for (std::size_t k = 0; k < text.size(); ++k) {
    const auto c = static_cast<unsigned char>(text[k]);
    if (c < 0x20 || c > 0x7e) {
      static constexpr char hex[] = "0123456789ABCDEF";
      std::string code = "0x";
      code += hex[c >> 4];
      code += hex[c & 15];
      // read_transcript has already stripped one CR at the end, so a CR found here is inside the
      // line.
      if (c == '\r') return "a CR in column " + std::to_string(k + 1) + " before the end of the line";
      return "the byte " + code + " in column " + std::to_string(k + 1) + " is not printable text";
    }
  }
  return std::nullopt;
}

}  // namespace

Run read_transcript(std::istream& in, const ReadOptions& options) {
  Reader reader(options);
  std::string line;
  long number = 0;
  while (std::getline(in, line)) {
    ++number;
    // getline sets eof only when the input ends without a newline, so only an unterminated last
    // line goes to last_line.
    const bool has_end = !in.eof();
    // A CR LF and a bare LF are both accepted as line ends; a bare LF is only noted.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    else if (has_end) reader.note_lf_line_end();
    if (const auto problem = bad_characters(line)) throw TranscriptError(number, *problem);
    if (has_end) reader.line(number, line);
    else reader.last_line(number, line);
  }
  // A read failure is reported at the line after the last one read.
  if (in.bad()) throw TranscriptError(number + 1, "the transcript could not be read");
  return reader.finish(number);
}

}  // namespace laplace::view
