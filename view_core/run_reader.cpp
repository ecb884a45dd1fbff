#include "view_core/run_reader.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "solver/dialogue_shape.h"
#include "solver/dialogue_texts.h"
#include "view_core/answer_reader.h"
#include "view_core/record_fields.h"
#include "view_core/steady_state.h"

namespace laplace::view {
namespace {

using namespace solver::texts;
namespace shape = solver::shape;

constexpr std::string_view REPORT_START = "run-time error ";
// Far longer than any record (80 characters) or typed line (a terminal
// takes 4096): what is longer is not a transcript, however it goes on.
constexpr std::size_t MAX_LINE = 65536;

// A point record: its integers (the last `Integers` of layer, column, row),
// then the value.
template <std::size_t Integers>
constexpr std::array<FieldSpec, Integers + 1> point_layout() {
  constexpr std::array<const char*, 3> names = {"layer", "column", "row"};
  std::array<FieldSpec, Integers + 1> layout{};
  for (std::size_t k = 0; k < Integers; ++k) layout[k] = {FieldKind::integer, names[3 - Integers + k]};
  layout[Integers] = {FieldKind::real, "value"};
  return layout;
}
constexpr auto REPORT_LAYOUT = point_layout<std::size_t{shape::REPORT_POINT_INTEGERS}>();
constexpr auto LAYER_LAYOUT = point_layout<std::size_t{shape::LAYER_POINT_INTEGERS}>();
constexpr auto CLOSING_LAYOUT = [] {
  constexpr std::array<const char*, 3> names = {"first value", "second value", "third value"};
  std::array<FieldSpec, shape::CLOSING_POINTS.size()> layout{};
  for (std::size_t k = 0; k < layout.size(); ++k) layout[k] = {FieldKind::real, names[k]};
  return layout;
}();

constexpr std::size_t CONFIRM_RECORDS = shape::CONFIRM_ASKED.size() + shape::CONFIRM_GRANTED.size();
constexpr std::size_t CONFIRM_PROMPT_INDEX = shape::CONFIRM_ASKED.size() - 1;

std::string_view confirm_record(std::size_t k) {
  return k < shape::CONFIRM_ASKED.size() ? shape::CONFIRM_ASKED[k]
                                          : shape::CONFIRM_GRANTED[k - shape::CONFIRM_ASKED.size()];
}

QuestionKind kind_of(shape::Side side) {
  switch (side) {
    case shape::Side::lower: return QuestionKind::lower;
    case shape::Side::right: return QuestionKind::right;
    case shape::Side::left: return QuestionKind::left;
    case shape::Side::upper: return QuestionKind::upper;
  }
  return QuestionKind::upper;
}

// The prompt that follows each menu choice that goes on: the first record of
// the stage it leads to.
std::string_view prompt_after(shape::Outcome choice) {
  const shape::Stage next = shape::next_stage(shape::Stage::menu, choice);
  if (next == shape::Stage::end) return {};
  return shape::shape_of(next).prints.front().text;
}

Outcome outcome_of(shape::Outcome choice) {
  switch (choice) {
    case shape::Outcome::go_on: return Outcome::go_on;
    case shape::Outcome::new_spacing: return Outcome::new_spacing;
    case shape::Outcome::new_count: return Outcome::new_count;
    case shape::Outcome::start_over: return Outcome::start_over;
    case shape::Outcome::end: break;
  }
  return Outcome::end;
}

bool continues(char letter) {
  return std::find(shape::CONFIRM_YES.begin(), shape::CONFIRM_YES.end(), letter) != shape::CONFIRM_YES.end();
}

Outcome menu_outcome(char letter) {
  for (const shape::MenuAnswer& a : shape::MENU_ANSWERS)
    if (a.letter == letter) return outcome_of(a.outcome);
  return Outcome::end;
}

const char* question_name(QuestionKind kind) {
  switch (kind) {
    case QuestionKind::spacings: return "the spacings dx and dy";
    case QuestionKind::lower: return "the lower boundary value";
    case QuestionKind::right: return "the right boundary value";
    case QuestionKind::left: return "the left boundary value";
    case QuestionKind::upper: return "the upper boundary value";
    case QuestionKind::confirm: return "the answer at the continue prompt";
    case QuestionKind::count: return "the number of iterations";
    case QuestionKind::menu: return "the menu answer";
    case QuestionKind::new_count: return "the new number of iterations";
  }
  return "an answer";
}

std::string shown(std::string_view text) {
  if (text.empty()) return "an empty line";
  constexpr std::size_t longest = 72;
  if (text.size() > longest) return "\"" + std::string(text.substr(0, longest)) + "...\"";
  return "\"" + std::string(text) + "\"";
}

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

bool is_record_character(char c) {
  return c == ' ' || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == '#' ||
         (c >= 'A' && c <= 'Z');
}

// True when `heading` names a report as the run-time writes it: a letter F
// or M and four digits, alone or before ": ".
bool is_report_heading(std::string_view heading) {
  const std::string_view code = heading.substr(REPORT_START.size());
  if (code.size() < 5 || (code[0] != 'F' && code[0] != 'M')) return false;
  for (std::size_t k = 1; k < 5; ++k)
    if (code[k] < '0' || code[k] > '9') return false;
  return code.size() == 5 || code.substr(5).starts_with(": ");
}

// The line's problem, if it is not one line of printable text; an echoed
// line may hold any byte but a CR.
std::optional<std::string> bad_characters(std::string_view text, bool echoed) {
  for (std::size_t k = 0; k < text.size(); ++k) {
    const auto c = static_cast<unsigned char>(text[k]);
    if ((c >= 0x20 && c <= 0x7e) || (echoed && c != '\r')) continue;
    if (c == '\r') return "a CR in column " + std::to_string(k + 1) + " before the end of the line";
    static constexpr char hex[] = "0123456789ABCDEF";
    return std::string("the byte 0x") + hex[c >> 4] + hex[c & 15] + " in column " + std::to_string(k + 1) +
           " is not printable text";
  }
  return std::nullopt;
}

// The report's lines as one line.
std::string one_line(std::string_view report) {
  std::string out;
  for (const char c : report) {
    if (c == '\r') continue;
    if (c == '\n') {
      if (!out.empty() && out.back() != ' ') out += ' ';
      continue;
    }
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

enum class Step {
  title,
  spacer,
  spacing_prompt,
  boundary_prompts,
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

enum class SweepStep { record, layer_blank, closing_record, closing_blank };
enum class Echo { unknown, yes, no };

using Problem = std::optional<std::string>;

}  // namespace

class RunReader::Impl {
 public:
  explicit Impl(ReaderOptions options) : options_(std::move(options)) {
    options_.max_frames = std::max<std::size_t>(options_.max_frames, 2);
  }

  void feed(std::string_view bytes) {
    while (!bytes.empty() && !error_) {
      const std::size_t lf = bytes.find('\n');
      if (lf == std::string_view::npos) {
        pending_.append(bytes);
        if (pending_.size() > MAX_LINE)
          fail(number_ + 1, "a line of more than " + std::to_string(MAX_LINE) + " bytes, which no run of laplace writes");
        break;
      }
      pending_.append(bytes.substr(0, lf));
      bytes.remove_prefix(lf + 1);
      std::string text = std::move(pending_);
      pending_.clear();
      if (text.ends_with("\r\r")) {
        ++run_.line_ends.crcrlf;
        text.resize(text.size() - 2);
      } else if (text.ends_with('\r')) {
        ++run_.line_ends.crlf;
        text.pop_back();
      } else {
        ++run_.line_ends.lf;
      }
      line(text);
    }
    ++revision_;
  }

  void end() {
    if (ended_ || error_) {
      ended_ = true;
      return;
    }
    if (!pending_.empty()) last_piece();
    ended_ = true;
    if (number_ == 0) fail(1, "the transcript is empty");
    if (answers_ && source_ != AnswerSource::echo) {
      answers_->end_input();
      resolve();
      resolve_final();
    }
    ++revision_;
  }

  void answers_file(std::string_view bytes) {
    if (source_ != AnswerSource::none) return;
    answers_ = std::make_unique<AnswerReader>(false);
    source_ = AnswerSource::file;
    answers_->add_input(bytes);
    answers_->end_input();
    resolve();
    ++revision_;
  }

  void type(std::string_view bytes) {
    if (source_ == AnswerSource::none) {
      answers_ = std::make_unique<AnswerReader>(true);
      source_ = AnswerSource::typed;
    }
    if (source_ != AnswerSource::typed) return;
    answers_->add_input(bytes);
    resolve();
    ++revision_;
  }

  void on_layer(LayerSink sink) { sink_ = std::move(sink); }
  const std::optional<ReadError>& error() const { return error_; }
  unsigned long revision() const { return revision_; }

  RunModel model() const {
    RunModel m = run_;
    m.source = options_.source;
    m.finished = ended_;
    m.lines = number_;
    m.answers = source_;
    m.last_setup = setup_start_;
    m.error = error_;
    m.max_frames = options_.max_frames;
    if (in_pass_) m.passes.push_back(composed_pass());
    m.ending = ending();
    if (m.ending.kind == EndingKind::normal && m.ending.question) {
      Question& q = m.questions[static_cast<std::size_t>(*m.ending.question)];
      q.answered = true;
      q.outcome = Outcome::end;
    }
    return m;
  }

 private:
  void fail(long line, std::string reason, bool in_answers = false) {
    if (!error_) error_ = ReadError{line, std::move(reason), in_answers};
  }

  // One whole line of the output (its line end taken off).
  void line(std::string_view text) {
    ++number_;
    const bool echoed = awaiting_ >= 0 && echo_ != Echo::no;
    if (const Problem p = bad_characters(text, echoed)) return fail(number_, *p);
    if (awaiting_ >= 0 && echo_ == Echo::unknown) {
      // The first question tells whether the answers are echoed.
      const Problem as_output = take(text, false);
      echo_ = as_output ? Echo::yes : Echo::no;
      if (as_output) echo_doubt_ = ReadError{problem_line_, *as_output, false};
      if (echo_ == Echo::no) awaiting_ = -1;
      else if (source_ != AnswerSource::none)
        return fail(number_, "the transcript echoes its answers after each prompt, so it needs no other answers");
      else source_ = AnswerSource::echo;
    }
    if (awaiting_ >= 0 && text.starts_with(REPORT_START) && is_report_heading(text)) {
      awaiting_ = -1;  // the input ended with no answer (Ctrl-D): the report follows
      refused_ = false;
    }
    if (awaiting_ >= 0) return echo_line(text);
    if (const Problem p = take(text, false)) return fail(problem_line_, *p);
    (void)take(text, true);
  }

  // The last line when it has no line end: a whole line whose end was never
  // written (the run was stopped), or a piece of one (cut short).
  void last_piece() {
    std::string text = std::move(pending_);
    pending_.clear();
    while (text.ends_with('\r')) text.pop_back();
    ++number_;
    if (const Problem p = bad_characters(text, awaiting_ >= 0)) return fail(number_, *p);
    if (awaiting_ >= 0 && echo_ == Echo::yes) {
      cut_inside_ = text.size();  // typed, but not entered
      return;
    }
    const Problem whole = take(text, false);
    if (!whole) {
      (void)take(text, true);
      stopped_ = true;
      return;
    }
    if (!could_be_cut(text)) return fail(problem_line_, *whole);
    cut_inside_ = text.size();
  }

  // Checks `text` as the next line of the run's output; when `commit`, takes
  // it into the run. Returns why it does not fit (its line in problem_line_).
  Problem take(std::string_view text, bool commit) {
    problem_line_ = number_;
    if (step_ == Step::report_message || step_ == Step::after_report) {
      const bool message = step_ == Step::report_message && text.starts_with("- ");
      if (!message && !text.empty())
        return "expected nothing more after the run-time error report, found " + shown(text);
      if (commit) {
        if (message) run_.ending.report->message.assign(text.substr(2));
        step_ = Step::after_report;
      }
      return {};
    }
    if (text.starts_with(REPORT_START)) {
      if (!is_report_heading(text))
        return "a run-time error report names its error as F or M and four digits, found " + shown(text);
      if (commit) begin_report(text);
      return {};
    }
    // An empty line is never a record; it only comes from a report, which
    // starts with a line end of its own.
    if (empty_line_ != 0) {
      problem_line_ = empty_line_;
      return "an empty line that is not followed by a run-time error report";
    }
    if (text.empty()) {
      if (commit) empty_line_ = number_;
      return {};
    }
    if (refused_) {
      // A first "echo" that the program refused may have been no echo at all.
      if (echo_doubt_) {
        problem_line_ = echo_doubt_->line;
        return echo_doubt_->reason;
      }
      return "expected the run-time error report for the refused answer, found " + shown(text);
    }
    if (commit) {
      last_line_ = number_;
      if (!run_.questions.empty()) run_.questions.back().answered = true;
      resolve();
      if (error_) return {};
    }
    switch (step_) {
      case Step::title: return expect(text, TITLE, commit, Step::spacer, [&] { begin_setup(); });
      case Step::spacer: return expect(text, SPACER, commit, Step::spacing_prompt, [] {});
      case Step::spacing_prompt:
        return expect(text, SPACING_PROMPT, commit, Step::boundary_prompts, [&] { ask(QuestionKind::spacings); });
      case Step::boundary_prompts: {
        const shape::BoundaryQuestion& q = shape::BOUNDARY_ORDER[static_cast<std::size_t>(count_)];
        const bool last = count_ + 1 == static_cast<int>(shape::BOUNDARY_ORDER.size());
        const int next = count_ + 1;
        return expect(text, q.prompt, commit, last ? Step::boundary_heading : Step::boundary_prompts, [&, next] {
          ask(kind_of(q.side));
          if (step_ == Step::boundary_prompts) count_ = next;
        });
      }
      case Step::boundary_heading: return expect(text, BOUNDARY_HEADING, commit, Step::boundary_records, [] {});
      case Step::boundary_records:
        return report_record(text, commit, EDGE_ORDER[static_cast<std::size_t>(count_)], "a boundary record",
                             EDGE_POINTS, Step::first_confirm);
      case Step::first_confirm: return confirm(text, commit, Step::initial_heading);
      case Step::initial_heading: return expect(text, INITIAL_HEADING, commit, Step::initial_records, [] {});
      case Step::initial_records:
        return report_record(text, commit, INTERIOR_ORDER[static_cast<std::size_t>(count_)],
                             "an initial-value record", INTERIOR_POINTS, Step::second_confirm);
      case Step::second_confirm: return confirm(text, commit, Step::count_prompt);
      case Step::count_prompt:
        return expect(text, COUNT_PROMPT, commit, Step::sweeps, [&] {
          begin_pass(PassKind::first);
          ask(QuestionKind::count, pass_.number);
        });
      case Step::sweeps: return sweep_line(text, commit);
      case Step::menu: {
        const bool last = count_ + 1 == static_cast<int>(MENU.size());
        const int next = count_ + 1;
        return expect(text, MENU[static_cast<std::size_t>(count_)], commit, last ? Step::after_menu : Step::menu,
                      [&, last, next] {
                        if (last) ask(QuestionKind::menu);
                        else count_ = next;
                      });
      }
      case Step::after_menu: return after_menu(text, commit);
      case Step::report_message:
      case Step::after_report: break;
    }
    return {};
  }

  template <class Then>
  Problem expect(std::string_view text, std::string_view wanted, bool commit, Step next, Then then) {
    if (text != wanted) return "expected " + shown(wanted) + ", found " + shown(text);
    if (commit) {
      step_ = next;
      count_ = 0;
      then();
    }
    return {};
  }

  template <std::size_t N>
  Problem read(std::string_view text, const std::array<FieldSpec, N>& layout, const char* what,
               std::array<FieldValue, N>& values) const {
    const std::size_t width = record_width(layout);
    if (text.size() != width)
      return std::string("expected ") + what + " of " + std::to_string(width) + " characters (" +
             layout_text(layout) + "), found " + std::to_string(text.size()) + " characters: " + shown(text);
    const std::string reason = read_record(text, layout, values);
    if (!reason.empty()) return std::string(what) + ": " + reason;
    return {};
  }

  Problem report_record(std::string_view text, bool commit, Point p, const char* what, int points, Step next) {
    std::array<FieldValue, REPORT_LAYOUT.size()> v;
    if (Problem problem = read(text, REPORT_LAYOUT, what, v)) return problem;
    if (v[0].integer != p.column || v[1].integer != p.row)
      return "expected the " + std::string(what).substr(std::string_view(what).find(' ') + 1) + " of column " +
             std::to_string(p.column) + ", row " +
             std::to_string(p.row) + "; found column " + std::to_string(v[0].integer) + ", row " +
             std::to_string(v[1].integer);
    if (!commit) return {};
    setup_start_[static_cast<std::size_t>(grid_index(p.column, p.row))] = Reading{std::string(v[2].text), v[2].real};
    if (++count_ == points) {
      step_ = next;
      count_ = 0;
    }
    return {};
  }

  Problem confirm(std::string_view text, bool commit, Step next) {
    const auto k = static_cast<std::size_t>(count_);
    const std::string_view wanted = confirm_record(k);
    if (text != wanted) return "expected " + shown(wanted) + " around the continue prompt, found " + shown(text);
    if (!commit) return {};
    if (k == CONFIRM_PROMPT_INDEX) ask(QuestionKind::confirm);
    if (k == CONFIRM_PROMPT_INDEX + 1) set_outcome(run_.questions.size() - 1, Outcome::go_on);
    if (++count_ == static_cast<int>(CONFIRM_RECORDS)) {
      step_ = next;
      count_ = 0;
    }
    return {};
  }

  Problem after_menu(std::string_view text, bool commit) {
    for (const shape::MenuAnswer& a : shape::MENU_ANSWERS) {
      if (text != prompt_after(a.outcome)) continue;
      if (!commit) return {};
      set_outcome(run_.questions.size() - 1, outcome_of(a.outcome));
      if (error_) return {};
      switch (a.outcome) {
        case shape::Outcome::new_spacing:
          begin_pass(PassKind::new_spacing);
          ask(QuestionKind::spacings, pass_.number);
          break;
        case shape::Outcome::new_count:
          begin_pass(PassKind::new_count);
          ask(QuestionKind::new_count, pass_.number);
          break;
        default:
          step_ = Step::spacer;
          begin_setup();
          break;
      }
      return {};
    }
    std::string wanted;
    for (const shape::MenuAnswer& a : shape::MENU_ANSWERS)
      wanted += (wanted.empty() ? "" : ", ") + shown(prompt_after(a.outcome)) + " (" + a.letter + ")";
    return "after the menu expected " + wanted + ", found " + shown(text);
  }

  Problem sweep_line(std::string_view text, bool commit) {
    switch (sweep_) {
      case SweepStep::record:
        if (count_ == 0 && text == BLANK) {
          if (commit) {
            note_pass_line();
            sweep_ = SweepStep::closing_record;
          }
          return {};
        }
        return layer_record(text, commit);
      case SweepStep::layer_blank:
        if (text != BLANK)
          return "expected the blank record after the " + std::to_string(INTERIOR_POINTS) + " records of layer " +
                 std::to_string(next_layer_ - 1) + ", found " + shown(text);
        if (commit) {
          note_pass_line();
          sweep_ = SweepStep::record;
        }
        return {};
      case SweepStep::closing_record: return closing_record(text, commit);
      case SweepStep::closing_blank:
        if (text != BLANK) return "expected the blank record after the closing record, found " + shown(text);
        if (commit) {
          note_pass_line();
          end_pass();
          step_ = Step::menu;
          count_ = 0;
        }
        return {};
    }
    return {};
  }

  Problem layer_record(std::string_view text, bool commit) {
    if (count_ > 0 && text == BLANK)
      return "layer " + std::to_string(next_layer_) + " ends after " + std::to_string(count_) + " of its " +
             std::to_string(INTERIOR_POINTS) + " records";
    std::array<FieldValue, LAYER_LAYOUT.size()> v;
    if (Problem problem = read(text, LAYER_LAYOUT, "a layer record", v)) return problem;
    const Point p = INTERIOR_ORDER[static_cast<std::size_t>(count_)];
    if (v[0].integer != next_layer_ || v[1].integer != p.column || v[2].integer != p.row)
      return "expected the record of layer " + std::to_string(next_layer_) + ", column " + std::to_string(p.column) +
             ", row " + std::to_string(p.row) + "; found layer " + std::to_string(v[0].integer) + ", column " +
             std::to_string(v[1].integer) + ", row " + std::to_string(v[2].integer);
    if (!commit) return {};
    note_pass_line();
    layer_.interior[static_cast<std::size_t>(count_)] = Reading{std::string(v[3].text), v[3].real};
    ++count_;
    layer_.layer = next_layer_;
    layer_.points = count_;
    pass_.last_layer = next_layer_;
    pass_.last_layer_points = count_;
    if (count_ == INTERIOR_POINTS) complete_layer();
    return {};
  }

  void complete_layer() {
    double largest = 0.0;
    bool finite = true;
    for (std::size_t q = 0; q < layer_.interior.size(); ++q) {
      const double now = layer_.interior[q].value;
      if (!std::isfinite(now) || !std::isfinite(previous_[q])) finite = false;
      else largest = std::max(largest, std::fabs(now - previous_[q]));
      previous_[q] = now;
    }
    const double change = finite ? largest : std::nan("");
    layer_.change = change;
    ++pass_.change_count;
    pass_.last_change = change;
    if (!finite) ++pass_.non_finite_changes;
    plot_.add({layer_.layer, change, distance(layer_.interior, pass_.steady)});
    if (sink_) sink_(pass_, layer_.layer, layer_.interior);
    frames_->add(layer_);
    ++next_layer_;
    count_ = 0;
    sweep_ = SweepStep::layer_blank;
  }

  Problem closing_record(std::string_view text, bool commit) {
    std::array<FieldValue, CLOSING_LAYOUT.size()> v;
    if (Problem problem = read(text, CLOSING_LAYOUT, "the closing record", v)) return problem;
    for (std::size_t k = 0; k < shape::CLOSING_POINTS.size(); ++k) {
      const shape::GridPoint& at = shape::CLOSING_POINTS[k];
      const Reading& edge = pass_.start[static_cast<std::size_t>(grid_index(at.column, at.row))];
      if (v[k].text != edge.text)
        return std::string("the closing record's ") + CLOSING_LAYOUT[k].name + " is " + std::string(v[k].text) +
               ", but the boundary report gave " + edge.text + " for column " + std::to_string(at.column) +
               ", row " + std::to_string(at.row);
    }
    if (!commit) return {};
    note_pass_line();
    std::array<Reading, 3> closing;
    for (std::size_t k = 0; k < closing.size(); ++k) closing[k] = Reading{std::string(v[k].text), v[k].real};
    pass_.closing = closing;
    pass_.closed = true;
    sweep_ = SweepStep::closing_blank;
    check_count(pass_);
    return {};
  }

  void note_pass_line() {
    pass_has_lines_ = true;
    pass_.last_line = number_;
  }

  void begin_report(std::string_view heading) {
    empty_line_ = 0;
    run_.ending.report = ErrorReport{number_, std::string(heading), {}};
    step_ = Step::report_message;
  }

  void begin_setup() {
    ++run_.setups;
    setup_start_ = {};
  }

  void ask(QuestionKind kind, int starts_pass = 0) {
    Question q;
    q.kind = kind;
    q.line = number_;
    q.pass = starts_pass;
    run_.questions.push_back(q);
    if (starts_pass > 0) pass_.question = static_cast<int>(run_.questions.size()) - 1;
    if (echo_ != Echo::no) awaiting_ = static_cast<int>(run_.questions.size()) - 1;
  }

  void begin_pass(PassKind kind) {
    pass_ = Pass{};
    pass_.number = static_cast<int>(run_.passes.size()) + 1;
    pass_.setup = run_.setups;
    pass_.kind = kind;
    pass_.first_line = number_;
    pass_.last_line = number_;
    pass_.start = setup_start_;
    for (std::size_t k = 0; k < INTERIOR_ORDER.size(); ++k) {
      const Point p = INTERIOR_ORDER[k];
      const Reading& r = setup_start_[static_cast<std::size_t>(grid_index(p.column, p.row))];
      previous_[k] = r.value;
      layer_.interior[k] = r;
    }
    layer_.layer = 1;
    layer_.points = INTERIOR_POINTS;
    layer_.change.reset();
    frames_.emplace(options_.max_frames);
    frames_->add(layer_);
    plot_ = PlotThinner{};
    in_pass_ = true;
    pass_has_lines_ = false;
    sweep_ = SweepStep::record;
    next_layer_ = 2;
    count_ = 0;
    step_ = Step::sweeps;
    if (sink_) sink_(pass_, 1, layer_.interior);
  }

  // The pass being read as the model shows it.
  Pass composed_pass() const {
    Pass p = pass_;
    p.frames = frames_->frames();
    p.stride = frames_->stride();
    if (pass_.last_layer_points < INTERIOR_POINTS) {  // the layer the transcript ends in
      Frame partial = layer_;
      for (std::size_t k = static_cast<std::size_t>(partial.points); k < partial.interior.size(); ++k)
        partial.interior[k] = Reading{};
      partial.change.reset();
      p.frames.push_back(std::move(partial));
    }
    p.plot = plot_.points();
    p.plot_thinned = plot_.thinned();
    return p;
  }

  void end_pass() {
    run_.passes.push_back(composed_pass());
    in_pass_ = false;
    frames_.reset();
  }

  Pass* find_pass(int number) {
    if (in_pass_ && pass_.number == number) return &pass_;
    if (number >= 1 && static_cast<std::size_t>(number) <= run_.passes.size())
      return &run_.passes[static_cast<std::size_t>(number - 1)];
    return nullptr;
  }

  // ---- Answers ----

  void echo_line(std::string_view text) {
    if (!answers_) answers_ = std::make_unique<AnswerReader>(true);
    answers_->add_input(std::string(text) + "\n");
    echo_lines_.push_back(number_);
    const auto index = static_cast<std::size_t>(awaiting_);
    const AnswerStatus status = answers_->read(run_.questions[index].kind);
    if (status == AnswerStatus::needs_more) return;
    awaiting_ = -1;
    if (status == AnswerStatus::read) echo_doubt_.reset();
    record_answer(index, status);
    resolved_ = index + 1;
  }

  // Reads the answers of the questions that the output has gone past.
  void resolve() {
    if (!answers_ || source_ == AnswerSource::echo) return;
    while (resolved_ < run_.questions.size() && run_.questions[resolved_].answered && !error_) {
      const AnswerStatus status = answers_->read(run_.questions[resolved_].kind);
      if (status == AnswerStatus::needs_more) return;
      if (status == AnswerStatus::refused) {
        const Question& q = run_.questions[resolved_];
        return fail(answers_->next_line(), "the program refuses this answer to " + std::string(question_name(q.kind)) +
                                               " (asked on line " + std::to_string(q.line) +
                                               " of the transcript, which goes on): " + one_line(answers_->report()),
                    true);
      }
      record_answer(resolved_++, status);
    }
  }

  // At the end of the output: the answer to the last question, where the
  // run ended of itself or with a report.
  void resolve_final() {
    if (error_ || resolved_ + 1 != run_.questions.size() || run_.questions.back().answered) return;
    const Ending e = ending();
    if (e.kind != EndingKind::normal && e.kind != EndingKind::report) return;
    const AnswerStatus status = answers_->read(run_.questions[resolved_].kind);
    if (status == AnswerStatus::needs_more) return;
    if (status == AnswerStatus::refused && e.kind == EndingKind::normal) {
      const Question& q = run_.questions[resolved_];
      return fail(answers_->next_line(), "the program refuses this answer to " + std::string(question_name(q.kind)) +
                                             " (asked on line " + std::to_string(q.line) +
                                             " of the transcript, where the run ends normally): " +
                                             one_line(answers_->report()),
                  true);
    }
    record_answer(resolved_++, status);
  }

  void record_answer(std::size_t index, AnswerStatus status) {
    Question& q = run_.questions[index];
    Answer a = answers_->last_answer(q.kind);
    a.refused = status == AnswerStatus::refused;
    if (source_ == AnswerSource::echo) {
      const auto at = [&](long k) { return k >= 1 && static_cast<std::size_t>(k) <= echo_lines_.size()
                                               ? echo_lines_[static_cast<std::size_t>(k - 1)]
                                               : number_; };
      a.first_line = at(a.first_line);
      a.last_line = at(a.last_line);
      q.answered = true;
    } else if (source_ == AnswerSource::typed) {
      a.first_line = a.last_line = 0;
    }
    q.answer = std::move(a);
    if (status == AnswerStatus::refused) {
      refused_ = source_ == AnswerSource::echo;
      return;
    }
    if (q.pass > 0) {
      if (Pass* p = find_pass(q.pass)) {
        p->settings = Settings{answers_->dx(), answers_->dy(), answers_->integer(QuestionKind::lower),
                               answers_->integer(QuestionKind::right), answers_->integer(QuestionKind::left),
                               answers_->integer(QuestionKind::upper), answers_->integer(QuestionKind::count)};
        p->steady = steady_state(p->settings);
        check_count(*p);
      }
    }
    check_fit(index);
  }

  void set_outcome(std::size_t index, Outcome outcome) {
    run_.questions[index].outcome = outcome;
    check_fit(index);
  }

  // An answer and what the output did after it must agree.
  void check_fit(std::size_t index) {
    const Question& q = run_.questions[index];
    if (!q.answer || q.answer->refused || q.outcome == Outcome::none) return;
    Outcome expected = Outcome::none;
    if (q.kind == QuestionKind::confirm) expected = continues(q.answer->letter) ? Outcome::go_on : Outcome::end;
    else if (q.kind == QuestionKind::menu) expected = menu_outcome(q.answer->letter);
    if (expected == Outcome::none || expected == q.outcome) return;
    const bool echoed = source_ == AnswerSource::echo;
    fail(echoed ? q.answer->first_line : q.answer->last_line,
         std::string("the answer \"") + q.answer->letter + "\" to " + question_name(q.kind) + " does not fit the " +
             "transcript, which " + (q.outcome == Outcome::end ? "ends there" : "goes on differently") +
             " after line " + std::to_string(q.line),
         !echoed && source_ == AnswerSource::file);
  }

  void check_count(const Pass& p) {
    if (!p.closed || !p.settings.count || p.question < 0) return;
    const std::int64_t expected = std::max<std::int64_t>(*p.settings.count, 1);
    if (p.last_layer == expected) return;
    const Question& q = run_.questions[static_cast<std::size_t>(p.question)];
    const bool echoed = source_ == AnswerSource::echo;
    fail(q.answer ? q.answer->last_line : q.line,
         "the number of iterations " + std::to_string(*p.settings.count) + " does not fit pass " +
             std::to_string(p.number) + " of the transcript, which computes layers 1 to " +
             std::to_string(p.last_layer),
         !echoed && source_ == AnswerSource::file);
  }

  // ---- Where the run ends ----

  // True when `text` can be the start of a line that the output could hold next.
  bool could_be_cut(std::string_view text) const {
    const auto starts = [&](std::string_view whole) { return whole.starts_with(text); };
    if (starts(REPORT_START) || text.starts_with(REPORT_START)) return true;
    switch (step_) {
      case Step::title: return starts(TITLE);
      case Step::spacer: return starts(SPACER);
      case Step::spacing_prompt: return starts(SPACING_PROMPT);
      case Step::boundary_prompts: return starts(shape::BOUNDARY_ORDER[static_cast<std::size_t>(count_)].prompt);
      case Step::boundary_heading: return starts(BOUNDARY_HEADING);
      case Step::initial_heading: return starts(INITIAL_HEADING);
      case Step::count_prompt: return starts(COUNT_PROMPT);
      case Step::first_confirm:
      case Step::second_confirm: return starts(confirm_record(static_cast<std::size_t>(count_)));
      case Step::menu: return starts(MENU[static_cast<std::size_t>(count_)]);
      case Step::after_menu:
        return std::any_of(shape::MENU_ANSWERS.begin(), shape::MENU_ANSWERS.end(),
                           [&](const shape::MenuAnswer& a) { return starts(prompt_after(a.outcome)); });
      case Step::boundary_records:
      case Step::initial_records:
      case Step::sweeps:
        return text.size() < record_width(LAYER_LAYOUT) && std::all_of(text.begin(), text.end(), is_record_character);
      case Step::report_message:
      case Step::after_report: return starts("- ");
    }
    return false;
  }

  Ending ending() const {
    Ending e;
    e.report = run_.ending.report;
    e.line = last_line_;
    e.cut_inside = cut_inside_;
    if (e.report) e.kind = cut_inside_ ? EndingKind::cut : EndingKind::report;
    else if (cut_inside_ || empty_line_ != 0) e.kind = EndingKind::cut;
    else if (stopped_) e.kind = EndingKind::stopped;

    const bool at_question = !run_.questions.empty() && run_.questions.back().line == last_line_;
    if (number_ == 0 || last_line_ == 0) {
      e.at = EndingAt::start;
    } else if (at_question) {
      const Question& q = run_.questions.back();
      e.at = q.kind == QuestionKind::menu ? EndingAt::menu : EndingAt::question;
      e.question = static_cast<int>(run_.questions.size()) - 1;
      if (!e.report && !cut_inside_ && empty_line_ == 0 && !stopped_) {
        const bool may_end = q.kind == QuestionKind::menu || q.kind == QuestionKind::confirm;
        bool ends = may_end && source_ != AnswerSource::echo;
        if (q.answer && !q.answer->refused)
          ends = q.kind == QuestionKind::menu ? menu_outcome(q.answer->letter) == Outcome::end
                                              : q.kind == QuestionKind::confirm && !continues(q.answer->letter);
        e.kind = ends ? EndingKind::normal : EndingKind::cut;
      }
    } else if (step_ == Step::menu) {
      e.at = EndingAt::menu;
    } else if (in_pass_ && step_ == Step::sweeps) {
      e.pass = pass_.number;
      if (sweep_ == SweepStep::record && count_ > 0) {
        e.at = EndingAt::layer;
        e.layer = next_layer_;
        e.points = count_;
      } else if (sweep_ == SweepStep::closing_record || sweep_ == SweepStep::closing_blank) {
        e.at = EndingAt::closing;
        e.layer = next_layer_ - 1;
      } else {
        e.at = EndingAt::between_layers;
        e.layer = next_layer_ - 1;
        e.points = INTERIOR_POINTS;
      }
    } else {
      e.at = EndingAt::setup;
    }
    return e;
  }

  ReaderOptions options_;
  RunModel run_;  // the passes read to their end, the questions, the report
  std::optional<ReadError> error_;
  unsigned long revision_ = 0;
  LayerSink sink_;

  std::string pending_;  // the line not yet ended
  long number_ = 0;      // lines read
  bool ended_ = false;

  Step step_ = Step::title;
  int count_ = 0;         // lines or records of the current step so far
  long problem_line_ = 0;
  long last_line_ = 0;    // the last line of the run's own output
  long empty_line_ = 0;   // an empty line that a report must follow
  bool stopped_ = false;
  std::optional<std::size_t> cut_inside_;
  std::array<Reading, GRID_POINTS> setup_start_;

  Pass pass_;
  bool in_pass_ = false;
  bool pass_has_lines_ = false;
  SweepStep sweep_ = SweepStep::record;
  std::int64_t next_layer_ = 2;
  Frame layer_;
  std::array<double, INTERIOR_POINTS> previous_{};
  std::optional<FrameThinner> frames_;
  PlotThinner plot_;

  AnswerSource source_ = AnswerSource::none;
  std::unique_ptr<AnswerReader> answers_;
  Echo echo_ = Echo::unknown;
  int awaiting_ = -1;             // the question whose echoed answer is being read
  std::vector<long> echo_lines_;  // the transcript's line of each echoed line
  std::size_t resolved_ = 0;      // questions whose answers are read
  bool refused_ = false;          // the program refused an echoed answer: a report may follow
  std::optional<ReadError> echo_doubt_;  // why the first echoed line is not the program's output
};

RunReader::RunReader(ReaderOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}
RunReader::~RunReader() = default;
void RunReader::feed(std::string_view bytes) { impl_->feed(bytes); }
void RunReader::end() { impl_->end(); }
void RunReader::answers_file(std::string_view bytes) { impl_->answers_file(bytes); }
void RunReader::type(std::string_view bytes) { impl_->type(bytes); }
void RunReader::on_layer(LayerSink sink) { impl_->on_layer(std::move(sink)); }
const std::optional<ReadError>& RunReader::error() const { return impl_->error(); }
unsigned long RunReader::revision() const { return impl_->revision(); }
RunModel RunReader::model() const { return impl_->model(); }

}  // namespace laplace::view
