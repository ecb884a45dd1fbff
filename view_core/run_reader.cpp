#include "view_core/run_reader.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "solver/dialogue_shape.h"
#include "solver/dialogue_texts.h"
#include "view_core/answer_reader.h"
#include "view_core/record_fields.h"
#include "view_core/steady_state.h"
#include "view_core/transcript_lines.h"
#include "view_core/typed_echo.h"

namespace laplace::view {
namespace {

using namespace solver::texts;
namespace shape = solver::shape;

constexpr std::string_view REPORT_START = "run-time error ";
constexpr std::string_view REPORT_MESSAGE = "- ";

// The most typed bytes that a terminal holds for a program that has not
// read them yet: Linux's canonical line buffer.
constexpr std::size_t MAX_TYPED_AHEAD = 4096;

// The column and row fields of a report's point record, and the width of
// the record that its value's field completes.
constexpr std::size_t REPORT_INTEGERS = INTEGER_FIELD_WIDTH + INTEGER_FIELD_WIDTH + 1;
constexpr std::size_t REPORT_WIDTH = REPORT_INTEGERS + REAL_FIELD_WIDTH + 1;

template <std::size_t N>
std::array<std::string, N> report_places(const std::array<Point, N>& order) {
  std::array<std::string, N> out;
  for (std::size_t k = 0; k < N; ++k)
    out[k] = number_field(std::to_string(order[k].column), FieldKind::integer, true) +
             number_field(std::to_string(order[k].row), FieldKind::integer, false);
  return out;
}
const auto EDGE_PLACES = report_places(EDGE_ORDER);
const auto INTERIOR_PLACES = report_places(INTERIOR_ORDER);

// The model's outcome of a dialogue outcome.
Outcome model_outcome(shape::Outcome o) {
  switch (o) {
    case shape::Outcome::go_on: return Outcome::go_on;
    case shape::Outcome::end: return Outcome::end;
    case shape::Outcome::new_spacing: return Outcome::new_spacing;
    case shape::Outcome::new_count: return Outcome::new_count;
    case shape::Outcome::start_over: return Outcome::start_over;
  }
  return Outcome::none;
}

// What the answer makes the program do next.
Outcome outcome_of(const Question& q) {
  if (!q.answer || q.answer->refused) return Outcome::none;
  return model_outcome(shape::outcome_of(q.kind, q.answer->letter));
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


bool is_blanks(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

bool is_record_character(char c) {
  return c == ' ' || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == '#' ||
         (c >= 'A' && c <= 'Z');
}

// True when `heading` names a report as the run-time writes it: a letter F
// or M and four digits, alone or before ": ".
bool is_report_heading(std::string_view heading) {
  if (!heading.starts_with(REPORT_START)) return false;
  const std::string_view code = heading.substr(REPORT_START.size());
  if (code.size() < 5 || (code[0] != 'F' && code[0] != 'M')) return false;
  for (std::size_t k = 1; k < 5; ++k)
    if (code[k] < '0' || code[k] > '9') return false;
  return code.size() == 5 || code.substr(5).starts_with(": ");
}

// The line's problem, if it is not one line of printable text.
std::optional<std::string> bad_characters(std::string_view text) {
  unsigned outside = 0;  // a loop the compiler makes wide: most lines are all text
  for (const char c : text) outside |= static_cast<unsigned char>(c - 0x20) > 0x5e ? 1u : 0u;
  if (outside == 0) return std::nullopt;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const auto c = static_cast<unsigned char>(text[k]);
    if (c >= 0x20 && c <= 0x7e) continue;
    if (c == '\r') return "a CR in column " + std::to_string(k + 1) + " before the end of the line";
    static constexpr char hex[] = "0123456789ABCDEF";
    return std::string("the byte 0x") + hex[c >> 4] + hex[c & 15] + " in column " + std::to_string(k + 1) +
           " is not printable text";
  }
  return std::nullopt;
}

// A report as the program writes it on standard error, read back: its
// "run-time error" line and its message.
ErrorReport report_of(std::string_view written) {
  ErrorReport r;
  std::size_t at = 0;
  while (at < written.size()) {
    std::size_t end = written.find('\n', at);
    if (end == std::string_view::npos) end = written.size();
    std::string_view line = written.substr(at, end - at);
    while (line.ends_with('\r')) line.remove_suffix(1);
    if (line.starts_with(REPORT_START)) r.heading = line;
    else if (line.starts_with(REPORT_MESSAGE) && !r.heading.empty() && r.message.empty())
      r.message = line.substr(REPORT_MESSAGE.size());
    at = end + 1;
  }
  return r;
}

std::string one_line(const ErrorReport& r) { return r.message.empty() ? r.heading : r.heading + " - " + r.message; }

// After a report's "run-time error" line: its message may follow, then only
// the line end that the program's exit writes.
enum class InReport { no, message, after };

enum class Echo { unknown, yes, no };
// When a question's answer is read: the output has gone on past it, a
// report follows it, or the transcript ends there.
enum class Moment { went_on, report, end };

using Problem = std::optional<std::string>;

}  // namespace

class RunReader::Impl {
 public:
  explicit Impl(ReaderOptions options) : options_(std::move(options)) {
    options_.max_frames = std::max<std::size_t>(options_.max_frames, 2);
  }

  void feed(std::string_view bytes) {
    if (!error_ && !ended_) {
      lines_.feed(bytes);
      drain();
    }
    ++revision_;
  }

  void end() {
    if (!ended_) {
      ended_ = true;
      if (!error_) {
        lines_.end();
        drain();
      }
      if (!error_) finish();
    }
    ++revision_;
  }

  void answers_file(std::string_view bytes) {
    if (answers_given_) return;
    answers_given_ = true;
    answers_.assign(bytes);
    ++revision_;
  }

  void type(std::string_view bytes) {
    if (!typed_) {
      typed_ = std::make_unique<AnswerReader>(true);
      typed_by_hand_ = true;
    }
    if (!typed_by_hand_) return;
    typing_.append(bytes);
    for (std::size_t lf; (lf = typing_.find('\n')) != std::string::npos;) {
      typed_->add_read(std::string_view(typing_).substr(0, lf + 1));
      read_lines_.push_back({0, 0});
      typing_.erase(0, lf + 1);
    }
    ++revision_;
  }

  void on_layer(LayerSink sink) { layer_sink_ = std::move(sink); }
  void on_pass_over(PassSink sink) { pass_sink_ = std::move(sink); }
  unsigned long revision() const { return revision_; }
  bool refused() const { return error_.has_value(); }

  RunModel model() const { return composed(RunModel(run_), ending()); }
  RunModel take_model() {
    Ending e = ending();  // from what run_ holds
    return composed(std::move(run_), std::move(e));
  }

  RunModel composed(RunModel m, Ending e) const {
    m.source = options_.source;
    m.finished = ended_;
    m.lines = lines_.file().lines();
    m.line_ends = {lines_.line_ends().lf, lines_.line_ends().crlf, lines_.line_ends().crcrlf};
    m.answers = answer_source();
    m.last_setup = setup_start_;
    m.error = error_;
    m.max_frames = options_.max_frames;
    if (pass_ && !pass_in_model_) m.passes.push_back(pass_->composed());
    m.ending = std::move(e);
    if (m.ending.kind == EndingKind::normal && m.ending.question) {
      Question& q = m.questions[static_cast<std::size_t>(*m.ending.question)];
      q.answered = true;
      q.outcome = Outcome::end;
    }
    return m;
  }

 private:
  // ---- Lines ----

  void drain() {
    while (!error_) {
      const std::optional<OutputLine> l = lines_.next();
      if (!l) break;
      line(*l);
    }
    if (!error_ && lines_.problem()) fail(lines_.problem()->line, lines_.problem()->reason);
  }

  void fail(long line, std::string reason, bool in_answers = false) {
    if (!error_) error_ = ReadError{line, std::move(reason), in_answers};
  }

  void line(const OutputLine& l) {
    line_ = l.last;
    if (const std::optional<ReadError> due = std::exchange(report_due_, std::nullopt)) {
      read_line(l);
      // Where no report begins (and the run was not cut short or stopped
      // with ^C first), the text was not typed: the fault is there.
      const bool cut = l.end == LineEnd::none && (cut_inside_ || typed_echo_.interrupted_at() != 0);
      if (report_ == InReport::no && !cut) error_ = due;
      return;
    }
    read_line(l);
  }

  void read_line(const OutputLine& l) {
    if (l.end == LineEnd::none) return last_piece(l);
    if (report_ != InReport::no) {
      if (const auto bad = bad_characters(l.text)) return fail(l.first, *bad);
      return report_line(l.text);
    }
    if (l.terminal) return terminal_line(l);
    file_line(l, l.text);
  }

  // Refuses line `l` for `reason`, or first for a byte that no line holds:
  // echoed text may hold any byte a terminal shows but a CR; the program's
  // own, only printable text. (A line that holds a record is all text.)
  void refuse(const OutputLine& l, const std::string& reason) {
    if (const Problem bad = bad_characters_outside_echo(l)) return fail(l.first, *bad);
    fail(l.first, reason);
  }

  Problem bad_characters_outside_echo(const OutputLine& l) const {
    if (l.terminal || echo_possible()) {
      if (l.text.find('\r') != std::string_view::npos) return bad_characters(l.text);
      return std::nullopt;
    }
    return bad_characters(l.text);
  }

  // A line of a capture that shows the terminal's line ends: one record of
  // the program's (or nothing, where a report begins), echo around it.
  void terminal_line(const OutputLine& whole) {
    echo_mode_ = Echo::yes;
    // While the program waits for an answer, it takes each typed line as
    // its Enter shows: the echo up to the Enter that completes the answer
    // comes before the program's next record.
    OutputLine l = whole;
    if (open_ && typed_answer() == AnswerStatus::needs_more && !l.enters.empty()) {
      std::size_t k = 0, at = 0;
      while (k < l.enters.size() && typed_status_ == AnswerStatus::needs_more) {
        typed_echo_.shown(l.text.substr(at, l.enters[k] - at), line_);
        typed_echo_.enter(line_);
        at = l.enters[k++];
        pass_reads();
        (void)typed_answer();
      }
      rest_enters_.clear();
      for (; k < l.enters.size(); ++k) rest_enters_.push_back(l.enters[k] - at);
      l.text.remove_prefix(at);
      l.enters = rest_enters_;
    }
    if (const std::optional<Candidate> c = find_record(l.text, l.enters, true, true)) {
      const std::string_view body = l.text.substr(c->at, c->record.width);
      const bool ambiguous = after_typed_text(l, *c);
      if (ambiguous && refused_when_handed_over(l.text.substr(0, c->at))) {
        // The program refuses the text typed before the record, so never
        // printed it: the record's text was typed too.
        if (const Problem bad = bad_characters_outside_echo(l)) return fail(l.first, *bad);
        const Question& q = run_.questions[*open_];
        report_due_ = ReadError{l.first, "the program refuses this answer to " + std::string(question_name(q.kind)) +
                                             " (asked on line " + std::to_string(q.line) +
                                             "), and no run-time error report follows it", false};
        typed_after_hand_over_.assign(l.text.substr(c->at));
        empty_line_ = l.last;
        return;
      }
      if (ambiguous) echo_text(l.text.substr(c->at + c->record.width));  // typed ahead after the record
      else echo_around(l, c->at, c->at + c->record.width);
      if (const Problem p = take(*c, body)) fail(l.first, *p);
      return;
    }
    // A report's own line end, or its first line, after any echo. At a
    // question the program has ended the prompt's line: a report's first
    // line comes after its own line end, and one before that was typed.
    const std::size_t after = l.enters.empty() ? 0 : l.enters.back();
    const std::string_view rest = l.text.substr(after);
    if (rest.empty() || (is_report_heading(rest) && !(open_ && empty_line_ == 0))) {
      echo_around(l, after, l.text.size());
      if (rest.empty()) {
        empty_line_ = l.last;
        return;
      }
      return begin_report(rest);
    }
    // Text typed while the program waits for an answer, without an Enter:
    // Ctrl-D handed it over (a terminal does not show Ctrl-D), and the
    // program's line end after it is the one that begins its report (the
    // answer refused, or the input ended while it needed more). Else the
    // line is not the program's.
    if (open_ && typed_status_ == AnswerStatus::needs_more && !typed_by_hand_ && l.enters.empty()) {
      if (const Problem bad = bad_characters_outside_echo(l)) return fail(l.first, *bad);
      report_due_ = ReadError{l.first, why_not(rest), false};
      typed_echo_.shown(l.text, line_);
      empty_line_ = l.last;
      return;
    }
    refuse(l, why_not(rest));
  }

  // A line of a file that does not show which line ends are the program's.
  void file_line(const OutputLine& l, std::string_view text) {
    if (empty_line_ != 0 && !text.starts_with(REPORT_START) && echo_mode_ != Echo::yes) {
      line_ = empty_line_;
      return fail(empty_line_, "an empty line that is not followed by a run-time error report");
    }
    // While the program waits for an answer, the line ends of a copy that
    // shows the echo are the one it writes as it begins to read, then the
    // Enters of the answer; it goes on once they complete the answer.
    // After an answer that the program refuses comes its report, which
    // begins with a line end of its own.
    const bool answering = open_ && echo_mode_ == Echo::yes;
    if (answering && typed_status_ != AnswerStatus::refused) {
      echo_line_end();
      (void)typed_answer();
    }
    if (answering && typed_status_ == AnswerStatus::refused && !is_report_heading(text)) {
      if (!text.empty() || empty_line_ != 0) return refused_answer_goes_on(l);
      empty_line_ = line_;
      return;
    }
    if (text.starts_with(REPORT_START)) {
      if (const Problem bad = bad_characters(text)) return fail(line_, *bad);
    }
    if (is_report_heading(text)) return begin_report(text);
    if (text.starts_with(REPORT_START))
      return fail(line_, "a run-time error report names its error as F or M and four digits, found " + shown(text));
    // A copy of a terminal window shows blank records as empty lines.
    if (stage_ == shape::FIRST_STAGE && print_ == 1 && text.empty()) stripped_ = true;  // the spacer
    const std::span<const std::size_t> no_enters;
    // Text typed ahead of the run's first record may stand around it.
    const bool around = echo_possible() || (last_line_ == 0 && !typed_by_hand_ && !own_line_ends());
    if (const std::optional<Candidate> c = find_record(text, no_enters, around)) {
      if (!open_ && (c->at > 0 || c->at + c->record.width < text.size())) echo_seen(text);
      if (echo_mode_ == Echo::yes && !answering) {
        // The line end before a record that follows a record is the
        // program's; typed text before it was ended by an Enter.
        if (c->at > 0) echo_line_end();
        else prompt_line_end_due_ = false;
      }
      if (c->at > 0) echo_text(text.substr(0, c->at));
      if (const Problem p = take(*c, text.substr(c->at, c->record.width))) return fail(line_, *p);
      typed_last_ = c->at + c->record.width < text.size();
      if (typed_last_) echo_text(text.substr(c->at + c->record.width));
      return;
    }
    if (stripped_ && stage_ == shape::Stage::sweeps && pass_->reopen_layers()) {
      // The empty line taken for the closing block's blank was typed: the
      // line end before it was an Enter.
      echo_enter();
      return file_line(l, text);
    }
    if (text.empty() && last_line_ == 0 && !own_line_ends()) {
      echo_mode_ = Echo::yes;  // an Enter typed before the program's first line
      echo_enter();
      return;
    }
    if (text.empty() && !echo_possible()) {
      empty_line_ = line_;  // a report's own line end
      return;
    }
    if (echo_possible()) {
      if (const Problem bad = bad_characters_outside_echo(l)) return fail(l.first, *bad);
      echo_seen(text);
      if (!answering) echo_line_end();
      echo_text(text);
      typed_last_ = true;
      return;
    }
    refuse(l, why_not(text));
  }

  // The last line, which has no line end: a whole record whose line end was
  // never written (the run was stopped), a piece of one (cut short), or
  // typed text that was not entered.
  void last_piece(const OutputLine& l) {
    const std::string_view text = l.text;
    const bool echo = l.terminal || echo_possible();
    if (report_ != InReport::no) {
      if (text.empty() || (report_ == InReport::message && text.starts_with(REPORT_MESSAGE))) {
        report_line(text);
        cut_inside_ = text.size();
        return;
      }
      if (std::string_view(REPORT_MESSAGE).starts_with(text)) {
        cut_inside_ = text.size();
        return;
      }
      return fail(l.first, "expected nothing more after the run-time error report, found " + shown(text));
    }
    // Typed text after the program's last line end, which a terminal shows
    // with its Enters, or with ^C.
    if (l.terminal && (!l.enters.empty() || text.find('^') != std::string_view::npos)) {
      echo_around(l, 0, 0);
      return;
    }
    if (const std::optional<Candidate> c = find_record(text, l.enters, echo, l.terminal)) {
      if (l.terminal) echo_around(l, c->at, c->at + c->record.width);
      else if (c->at > 0) echo_text(text.substr(0, c->at));
      if (const Problem p = take(*c, text.substr(c->at, c->record.width))) return fail(l.first, *p);
      if (!l.terminal && c->at + c->record.width < text.size()) echo_text(text.substr(c->at + c->record.width));
      stopped_ = true;
      return;
    }
    if (is_report_heading(text)) {
      begin_report(text);
      cut_inside_ = text.size();
      return;
    }
    // The longest start of a record that the line holds; the rest was typed.
    for (std::size_t s = text.size() + 1; s-- > 0;) {
      if (s < text.size() && !echo) break;
      const std::string_view head = text.substr(0, s);
      if (!head.empty() && !could_be_cut(head)) continue;
      if (!head.empty()) cut_inside_ = head.size();
      if (s < text.size()) {
        if (l.terminal) echo_around(l, s, s);
        else echo_text(text.substr(s));
      }
      return;
    }
    refuse(l, why_not(text));
  }

  // ---- The dialogue: which record comes next ----

  struct Candidate {
    NextRecord record;
    std::size_t which = 0;  // of next_records()
    std::size_t at = 0;     // where it stands in the line
  };

  // The records that may come next: usually one; after a question, those
  // its answers lead to.
  std::size_t next_records(std::array<NextRecord, 3>& out) const {
    if (report_ != InReport::no || stage_ == shape::Stage::end) return 0;
    const shape::StageShape& at = shape::shape_of(stage_);
    if (print_ < at.prints.size()) {
      out[0] = record_of(at.prints[print_]);
      if (at.prints[print_].block != shape::Block::sweeps) return 1;
      const std::span<const NextRecord> next = pass_->next();
      std::copy(next.begin(), next.end(), out.begin());
      return next.size();
    }
    // After the stage's question: the first record of each stage its answer
    // can lead to.
    std::size_t count = 0;
    for (const shape::Outcome o : shape::outcomes_of(at.question)) {
      const shape::Stage next = shape::next_stage(stage_, o);
      if (next == shape::Stage::end) continue;
      const shape::Printed& first = shape::shape_of(next).prints.front();
      if (first.block == shape::Block::sweeps) {  // the pass the question began
        const std::span<const NextRecord> records = pass_->next();
        std::copy(records.begin(), records.end(), out.begin());
        return records.size();
      }
      out[count++] = record_of(first);
    }
    return count;
  }

  // What a printed thing of the table shows first.
  NextRecord record_of(const shape::Printed& p) const {
    const auto k = static_cast<std::size_t>(count_);
    switch (p.block) {
      case shape::Block::text: return {p.text, p.text.size()};
      case shape::Block::edge_records: return {EDGE_PLACES[k], REPORT_WIDTH};
      case shape::Block::interior_records: return {INTERIOR_PLACES[k], REPORT_WIDTH};
      case shape::Block::sweeps: break;
    }
    return {};
  }

  // The outcomes in the order next_records() gives their stages' records.
  shape::Outcome outcome_at(std::size_t which) const {
    std::size_t k = 0;
    for (const shape::Outcome o : shape::outcomes_of(shape::shape_of(stage_).question)) {
      if (shape::next_stage(stage_, o) == shape::Stage::end) continue;
      if (k++ == which) return o;
    }
    return shape::Outcome::go_on;
  }

  // The record that `text` holds, at its start (or with echo around it, where
  // there may be echo). A record split by an echoed Enter is none: the
  // program writes each record whole.
  std::optional<Candidate> find_record(std::string_view text, std::span<const std::size_t> enters,
                                       bool echo_around, bool terminal = false) const {
    std::array<NextRecord, 3> next;
    const std::size_t count = next_records(next);
    // Where the echo shows, the program's first record after a question
    // stands at the start of a line only if the reads before it complete
    // the answer; else after an Enter of the line (typed-ahead text may
    // come between), or after text that Ctrl-D handed over.
    const bool at_start = !open_ || echo_mode_ != Echo::yes || typed_status_ != AnswerStatus::needs_more;
    for (std::size_t q = 0; q < count && at_start; ++q) {
      if (text.size() == next[q].width && text.starts_with(next[q].known) && enters.empty()) return Candidate{next[q], q, 0};
      // A copy of a terminal window shows a blank record, and the spacer,
      // as an empty line: it keeps no blanks at the end of a line. After a
      // question whose answer is typed in by hand, only once it is.
      if (stripped_ && text.empty() && enters.empty() && is_blanks(next[q].known) &&
          (!open_ || echo_mode_ == Echo::yes || !typed_ || typed_->text_ahead()))
        return Candidate{NextRecord{{}, 0}, q, 0};
    }
    if (!echo_around) return std::nullopt;
    for (std::size_t q = 0; q < count; ++q) {
      const NextRecord& r = next[q];
      if (r.width == 0) continue;  // an empty record is no record inside a line
      // In a capture, a blank record stands after the last typed line that
      // was entered, if it is there: typed blanks before it are typed.
      if (terminal && is_blanks(r.known) && !enters.empty() && enters.back() + r.width <= text.size() &&
          text.substr(enters.back()).starts_with(r.known))
        return Candidate{r, q, enters.back()};
      const bool blanks = is_blanks(r.known);
      for (std::size_t at = text.find(r.known); at != std::string_view::npos; at = text.find(r.known, at + 1)) {
        if (at + r.width > text.size()) break;
        // Typed text stands before a record where nothing ended its line:
        // after an Enter, or before the run's first record or the first
        // record after an answer, which have no line end before them.
        // A blank record so placed must end the line of a terminal's
        // capture: in a typed line, it would be one of its blanks.
        const bool at_enter = std::find(enters.begin(), enters.end(), at) != enters.end();
        if (!at_start && (at == 0 || (!enters.empty() && at < enters.front()))) continue;
        const bool after_enter = at == 0 || at_enter;
        if (!after_enter && !open_ && last_line_ != 0) continue;
        if (blanks && !after_enter && !(terminal && at + r.width == text.size())) continue;
        const bool split = std::any_of(enters.begin(), enters.end(),
                                       [&](std::size_t e) { return e > at && e < at + r.width; });
        if (!split && (r.width == r.known.size() || value_fits(text.substr(at, r.width)))) return Candidate{r, q, at};
      }
      // The first record after an answer comes without a line end before
      // it: where it is blank, after text typed ahead, a copy of a window
      // has lost it with the line's last blanks.
      if (stripped_ && blanks && open_ && at_start && !terminal && enters.empty() && !text.empty())
        return Candidate{NextRecord{{}, 0}, q, text.size()};
    }
    return std::nullopt;
  }

  // Whether record `c` stands in line `l` after typed text without an
  // Enter, while the program waits for an answer: Ctrl-D handed over either
  // that text, or the whole line.
  bool after_typed_text(const OutputLine& l, const Candidate& c) const {
    return c.at > 0 && l.enters.empty() && open_ && !typed_by_hand_ && typed_status_ == AnswerStatus::needs_more;
  }

  // Shows `typed`, hands it over, and tells whether the program refuses it
  // (so never printed the record after it: the record's text was typed too).
  bool refused_when_handed_over(std::string_view typed) {
    typed_echo_.shown(typed, line_);
    if (!typed_echo_.hand_over()) return false;
    pass_reads();
    return typed_answer() == AnswerStatus::refused;
  }

  // Whether a point record's value field holds a value as printed.
  static bool value_fits(std::string_view body) {
    const std::size_t integers = body.size() - REAL_FIELD_WIDTH - 1;
    const std::string_view field = body.substr(integers);
    const std::size_t text = field.find_first_not_of(' ');
    return text != 0 && text != std::string_view::npos && read_printed_real(field.substr(text)).has_value();
  }

  // True when `text` can be the start of a line that the output could hold next.
  bool could_be_cut(std::string_view text) const {
    if (std::string_view(REPORT_START).starts_with(text) || is_report_heading(text)) return true;
    std::array<NextRecord, 3> next;
    const std::size_t count = next_records(next);
    for (std::size_t q = 0; q < count; ++q) {
      const NextRecord& r = next[q];
      if (r.known.starts_with(text)) return true;
      if (text.starts_with(r.known) && text.size() < r.width &&
          std::all_of(text.begin(), text.end(), is_record_character))
        return true;
    }
    return false;
  }

  // Why `text` is not what comes next.
  std::string why_not(std::string_view text) const {
    std::array<NextRecord, 3> next;
    const std::size_t count = next_records(next);
    const shape::StageShape& at = shape::shape_of(stage_);
    if (print_ < at.prints.size()) {
      switch (at.prints[print_].block) {
        case shape::Block::sweeps: return pass_->problem(text);
        case shape::Block::edge_records:
          return report_problem(text, EDGE_ORDER[static_cast<std::size_t>(count_)], "a boundary record");
        case shape::Block::interior_records:
          return report_problem(text, INTERIOR_ORDER[static_cast<std::size_t>(count_)], "an initial-value record");
        case shape::Block::text: break;
      }
    }
    if (pass_ && print_ == at.prints.size() && shape::next_stage(stage_, shape::Outcome::go_on) == shape::Stage::sweeps)
      return pass_->problem(text);
    if (count == 0) return "expected nothing more, found " + shown(text);
    if (at.question == QuestionKind::menu) {
      std::string wanted;
      for (const shape::MenuAnswer& a : shape::MENU_ANSWERS)
        wanted += (wanted.empty() ? "" : ", ") + shown(shape::shape_of(shape::next_stage(stage_, a.outcome)).prints.front().text) +
                  " (" + a.letter + ")";
      return "after the menu expected " + wanted + ", found " + shown(text);
    }
    return "expected " + shown(next[0].known) + ", found " + shown(text);
  }

  std::string report_problem(std::string_view text, Point p, const char* what) const {
    std::array<FieldValue, REPORT_RECORD.size()> v;
    if (text.size() != REPORT_WIDTH)
      return std::string("expected ") + what + " of " + std::to_string(REPORT_WIDTH) + " characters (" +
             layout_text(REPORT_RECORD) + "), found " + std::to_string(text.size()) + " characters: " + shown(text);
    const std::string reason = read_record(text, REPORT_RECORD, v);
    if (!reason.empty()) return std::string(what) + ": " + reason;
    return "expected the " + std::string(what).substr(std::string_view(what).find(' ') + 1) + " of column " +
           std::to_string(p.column) + ", row " + std::to_string(p.row) + "; found column " +
           std::to_string(v[0].integer) + ", row " + std::to_string(v[1].integer);
  }

  // Takes `body` as the record `c`, which the output has now printed.
  Problem take(const Candidate& c, std::string_view body) {
    typed_echo_.program_printed();
    went_on();
    if (error_) return std::nullopt;
    last_line_ = line_;
    const shape::StageShape* at = &shape::shape_of(stage_);
    if (print_ == at->prints.size()) {
      // The record that the answer led to opens the stage that follows.
      const shape::Outcome o = outcome_at(c.which);
      if (at->question && shape::outcomes_of(at->question).size() > 1 && !run_.questions.empty())
        set_outcome(run_.questions.size() - 1, model_outcome(o));
      if (error_) return std::nullopt;
      enter(shape::next_stage(stage_, o));
      at = &shape::shape_of(stage_);
    }
    if (stage_ == shape::FIRST_STAGE && print_ == 0) begin_setup();
    const shape::Printed& printed = at->prints[print_];
    switch (printed.block) {
      case shape::Block::text: break;
      case shape::Block::edge_records:
      case shape::Block::interior_records: {
        const bool edges = printed.block == shape::Block::edge_records;
        const Point p = edges ? EDGE_ORDER[static_cast<std::size_t>(count_)] : INTERIOR_ORDER[static_cast<std::size_t>(count_)];
        const std::string_view field = body.substr(REPORT_INTEGERS);
        const std::optional<PrintedReal> v = read_printed_real(field.substr(field.find_first_not_of(' ')));
        if (!v) return report_problem(body, p, edges ? "a boundary record" : "an initial-value record");
        setup_start_[static_cast<std::size_t>(grid_index(p.column, p.row))] = Reading(v->bits);
        if (++count_ < (edges ? EDGE_POINTS : INTERIOR_POINTS)) return std::nullopt;
        break;
      }
      case shape::Block::sweeps:
        if (Problem problem = pass_->take(c.which, body)) return problem;
        if (!pass_->over()) return std::nullopt;
        end_pass();
        break;
    }
    // The printed thing is done.
    count_ = 0;
    if (++print_ < at->prints.size()) return std::nullopt;
    if (at->question) {
      // Its question follows; a question that a pass of the sweeps follows starts it.
      int starts = 0;
      if (shape::next_stage(stage_, shape::Outcome::go_on) == shape::Stage::sweeps) {
        begin_pass(stage_ == shape::Stage::new_spacing ? PassKind::new_spacing
                   : stage_ == shape::Stage::new_count ? PassKind::new_count
                                                       : PassKind::first);
        starts = pass_->pass().number;
      }
      ask(*at->question, starts);
    } else {
      enter(shape::next_stage(stage_, shape::Outcome::go_on));
    }
    return std::nullopt;
  }

  // The program enters `stage`.
  void enter(shape::Stage stage) {
    stage_ = stage;
    print_ = 0;
    count_ = 0;
  }

  // ---- Reports ----

  void begin_report(std::string_view heading) {
    typed_echo_.program_printed();
    resolve(Moment::report);
    empty_line_ = 0;
    run_.ending.report = ErrorReport{line_, std::string(heading), {}, true};
    report_ = InReport::message;
  }

  void report_line(std::string_view text) {
    const bool message = report_ == InReport::message && text.starts_with(REPORT_MESSAGE);
    if (!message && !text.empty())
      return fail(line_, "expected nothing more after the run-time error report, found " + shown(text));
    if (message) run_.ending.report->message.assign(text.substr(REPORT_MESSAGE.size()));
    report_ = InReport::after;
  }

  // ---- Set-ups and passes ----

  void begin_setup() {
    ++run_.setups;
    setup_start_ = {};
  }

  void begin_pass(PassKind kind) {
    Pass p;
    p.number = static_cast<int>(run_.passes.size()) + 1;
    p.setup = run_.setups;
    p.kind = kind;
    p.first_line = line_;
    p.last_line = line_;
    p.start = setup_start_;
    pass_.emplace(std::move(p), options_.max_frames, &layer_sink_);
  }

  void end_pass() {
    Pass p = pass_->composed();
    p.last_line = line_;
    check_count(p);
    run_.passes.push_back(std::move(p));
    pass_.reset();
    if (pass_sink_) pass_sink_(run_.passes.back());
  }

  Pass* find_pass(int number) {
    if (pass_ && pass_->pass().number == number) return &pass_->pass();
    if (number >= 1 && static_cast<std::size_t>(number) <= run_.passes.size())
      return &run_.passes[static_cast<std::size_t>(number - 1)];
    return nullptr;
  }

  // ---- Questions and answers ----

  void ask(QuestionKind kind, int starts_pass = 0) {
    Question q;
    q.kind = kind;
    q.line = line_;
    q.pass = starts_pass;
    run_.questions.push_back(q);
    if (starts_pass > 0) pass_->pass().question = static_cast<int>(run_.questions.size()) - 1;
    open_ = run_.questions.size() - 1;
    typed_status_ = AnswerStatus::needs_more;
    prompt_line_end_due_ = true;
  }

  // The output has gone on past the open question: the program read its answer.
  void went_on() {
    if (!open_) return;
    run_.questions[*open_].answered = true;
    if (echo_mode_ == Echo::unknown && !lines_.terminal().value_or(false)) echo_mode_ = Echo::no;
    resolve(Moment::went_on);
  }

  // Echo may stand between the records: a terminal's, or a copy of one. A
  // file in the program's own line ends (CR LF, and no CR CR LF) holds what
  // the program wrote, and nothing typed.
  bool echo_possible() const {
    if (typed_by_hand_ || own_line_ends()) return false;
    return echo_mode_ == Echo::yes || (echo_mode_ == Echo::unknown && run_.setups > 0);
  }

  bool own_line_ends() const { return !lines_.terminal().value_or(false) && lines_.line_ends().crlf > 0; }

  AnswerSource answer_source() const {
    if (typed_by_hand_) return AnswerSource::typed;
    if (typed_) return AnswerSource::echo;
    if (answers_given_) return AnswerSource::file;
    return AnswerSource::none;
  }

  // Typed text in `text`, where the program's next record should stand: the
  // file shows the echo. The first such line is where a reader that takes
  // it for the program's output stops.
  void echo_seen(std::string_view text) {
    if (echo_mode_ != Echo::unknown) return;
    echo_mode_ = Echo::yes;
    echo_doubt_ = ReadError{line_, why_not(text), false};
  }

  void echo_text(std::string_view text) {
    typed_echo_.shown(text, line_);
    pass_reads();
  }

  // A line end of a file that shows typed lines but not which line ends are
  // the program's: the program writes one before a record that follows a
  // record (in the same write as the record), and one as it begins to read
  // an answer; every other line end was an Enter.
  void echo_line_end() {
    if (prompt_line_end_due_) prompt_line_end_due_ = false;
    else echo_enter();
  }

  void echo_enter() {
    typed_echo_.enter(line_);
    pass_reads();
  }

  // The echo in line `l` outside its record [from, to): the text before it
  // and after it, with the echoed Enters where they fell (one at `from`
  // comes before the record).
  void echo_around(const OutputLine& l, std::size_t from, std::size_t to) {
    std::size_t at = 0;
    for (const std::size_t e : l.enters) {
      if (e > from && at < to) {
        typed_echo_.shown(l.text.substr(at, from - at), line_);
        at = to;
      }
      typed_echo_.shown(l.text.substr(at, e - at), line_);
      typed_echo_.enter(line_);
      at = e;
    }
    if (at < to) {
      typed_echo_.shown(l.text.substr(at, from - at), line_);
      at = to;
    }
    typed_echo_.shown(l.text.substr(at), line_);
    pass_reads();
  }

  // The reads that the echo completed go to the program's input statements.
  // A terminal keeps at most MAX_TYPED_AHEAD typed bytes that the program
  // has not read (a canonical line buffer: Linux's is 4096 bytes); where
  // more shows, the echo taken from the oldest of them on was the program's
  // output after all.
  void pass_reads() {
    if (typed_by_hand_) return;
    for (TypedRead& r : typed_echo_.take_reads()) {
      if (!typed_) typed_ = std::make_unique<AnswerReader>(true);
      typed_->add_read(r.bytes);
      read_lines_.push_back({r.first_line, r.last_line});
    }
    const std::size_t unread = (typed_ ? typed_->unread_bytes() : 0) + typed_echo_.typing_length();
    if (unread <= MAX_TYPED_AHEAD) return;
    // An answer that still needs more, or that the program refuses, has
    // read every line so far, however many: only the line being typed
    // waits in the terminal.
    if (open_ && typed_ && typed_answer() != AnswerStatus::read &&
        typed_echo_.typing_length() <= MAX_TYPED_AHEAD)
      return;
    if (echo_doubt_) return fail(echo_doubt_->line, echo_doubt_->reason);
    const long read = typed_ ? typed_->first_unread_read() : 0;
    const long from = read >= 1 && static_cast<std::size_t>(read) <= read_lines_.size()
                          ? read_lines_[static_cast<std::size_t>(read - 1)].first
                          : line_;
    fail(from, "the lines from here on are not what the program prints next, nor text typed ahead: that would be "
               "more than " + std::to_string(MAX_TYPED_AHEAD) + " bytes that the program has not read, more than a "
               "terminal holds");
  }

  // The open question's answer from the typed reads, once they hold it
  // whole: the program reads it as its last read arrives.
  AnswerStatus typed_answer() {
    if (open_ && typed_ && typed_status_ == AnswerStatus::needs_more)
      typed_status_ = typed_->read(run_.questions[*open_].kind);
    return typed_status_;
  }

  // A line after an answer that the program refuses, where only its report
  // can follow.
  void refused_answer_goes_on(const OutputLine& l) {
    if (echo_doubt_) return fail(echo_doubt_->line, echo_doubt_->reason);
    const Question& q = run_.questions[*open_];
    fail(l.first, "expected the run-time error report after the answer to " + std::string(question_name(q.kind)) +
                      " (asked on line " + std::to_string(q.line) + "), which the program refuses (" +
                      one_line(report_of(typed_->report())) + "), found " + shown(l.text));
  }

  // Reads the answer to the open question, if the answers hold it.
  void resolve(Moment moment) {
    if (!open_) return;
    const std::size_t index = *open_;
    const QuestionKind kind = run_.questions[index].kind;
    AnswerStatus typed_status = AnswerStatus::needs_more;
    // The run's first read, handed over by Ctrl-D.
    if (!typed_ && moment != Moment::end && typed_echo_.hand_over()) pass_reads();
    if (typed_) {
      typed_status = typed_answer();
      if (typed_status == AnswerStatus::needs_more && moment != Moment::end && !typed_by_hand_ && typed_echo_.hand_over()) {
        pass_reads();  // the program went on with the line as typed so far: Ctrl-D handed it over
        typed_status = typed_answer();
      }
      if (typed_status == AnswerStatus::needs_more && moment == Moment::report) {
        typed_->add_read({});  // Ctrl-D on an empty line: the end of the input
        read_lines_.push_back({line_, line_});
        typed_status = typed_answer();
      }
      if (typed_status != AnswerStatus::needs_more) record_answer(index, *typed_, typed_status, true);
      // An echoed answer that the program took and went on from: the file
      // shows the echo.
      if (typed_status == AnswerStatus::read && moment == Moment::went_on && !error_) echo_doubt_.reset();
    }
    open_.reset();
    if (answers_given_ && !error_) {
      if (!file_) read_answers_file();
      const AnswerStatus status = file_->read(kind);
      if (!typed_ || typed_status == AnswerStatus::needs_more) {
        record_answer(index, *file_, status, false);
      } else if (!agree(*typed_, *file_, kind, typed_status, status)) {
        return fail(file_->last_answer(kind).first_line,
                    std::string("this answer to ") + question_name(kind) + " (asked on line " +
                        std::to_string(run_.questions[index].line) + ") is not the one typed in the transcript",
                    true);
      }
    }
    if (error_) return;
    const Question& q = run_.questions[index];
    if (!q.answer || !q.answer->refused) return;
    // The program ends at a refused answer, with its report.
    if (moment == Moment::went_on) {
      if (echo_doubt_ && typed_) return fail(echo_doubt_->line, echo_doubt_->reason);
      const bool from_file = !typed_;
      fail(from_file ? q.answer->last_line : q.answer->first_line,
           "the program refuses this answer to " + std::string(question_name(kind)) + " (asked on line " +
               std::to_string(q.line) + " of the transcript, which goes on): " + one_line(refusal_),
           from_file);
    } else if (moment == Moment::end) {
      run_.ending.report = refusal_;  // written on standard error, not into this file
    }
  }

  // The answers file, read as the run read its input: a line a read where
  // the transcript shows it typed at a terminal, else as one stream. Known
  // by the first answer the run reads.
  void read_answers_file() {
    const bool typed = typed_ != nullptr && !typed_by_hand_;
    file_ = std::make_unique<AnswerReader>(typed);
    if (typed) {
      for (std::size_t at = 0; at < answers_.size();) {
        const std::size_t end = std::min(answers_.find('\n', at), answers_.size() - 1) + 1;
        file_->add_read(std::string_view(answers_).substr(at, end - at));
        at = end;
      }
    } else {
      file_->add_input(answers_);
    }
    file_->end_input();
    answers_ = {};
  }

  static bool agree(const AnswerReader& a, const AnswerReader& b, QuestionKind kind, AnswerStatus sa,
                    AnswerStatus sb) {
    if (sa != sb) return false;
    if (sa != AnswerStatus::read) return true;
    switch (kind) {
      case QuestionKind::spacings: return a.dx() == b.dx() && a.dy() == b.dy();
      case QuestionKind::confirm:
      case QuestionKind::menu: return a.letter() == b.letter();
      default: return a.integer(kind) == b.integer(kind);
    }
  }

  void record_answer(std::size_t index, const AnswerReader& reader, AnswerStatus status, bool typed) {
    Question& q = run_.questions[index];
    Answer a = reader.last_answer(q.kind);
    a.refused = status == AnswerStatus::refused;
    if (typed) {
      const auto at = [&](long k, bool first) {
        if (k < 1 || static_cast<std::size_t>(k) > read_lines_.size()) return line_;
        const auto& lines = read_lines_[static_cast<std::size_t>(k - 1)];
        return first ? lines.first : lines.second;
      };
      a.first_line = at(a.first_line, true);
      a.last_line = at(a.last_line, false);
    }
    if (!typed_after_hand_over_.empty() && typed && !a.typed.empty())
      a.typed.back() += std::exchange(typed_after_hand_over_, {});
    q.answer = std::move(a);
    if (status == AnswerStatus::refused) {
      refusal_ = report_of(reader.report());
      refusal_.in_transcript = false;
      return;
    }
    if (q.pass > 0) {
      if (Pass* p = find_pass(q.pass)) {
        p->settings = Settings{reader.dx(), reader.dy(), reader.integer(QuestionKind::lower),
                               reader.integer(QuestionKind::right), reader.integer(QuestionKind::left),
                               reader.integer(QuestionKind::upper), reader.integer(QuestionKind::count)};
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
    if (q.kind != QuestionKind::confirm && q.kind != QuestionKind::menu) return;
    if (outcome_of(q) == q.outcome) return;
    const bool from_file = !typed_;
    fail(from_file ? q.answer->last_line : q.answer->first_line,
         std::string("the answer \"") + q.answer->letter + "\" to " + question_name(q.kind) + " does not fit the " +
             "transcript, which " + (q.outcome == Outcome::end ? "ends there" : "goes on differently") +
             " after line " + std::to_string(q.line),
         from_file && answers_given_);
  }

  void check_count(const Pass& p) {
    if (!p.closed || !p.settings.count || p.question < 0) return;
    const std::int64_t expected = std::max<std::int64_t>(*p.settings.count, 1);
    if (p.last_layer == expected) return;
    const Question& q = run_.questions[static_cast<std::size_t>(p.question)];
    const bool from_file = !typed_;
    fail(q.answer ? q.answer->last_line : q.line,
         "the number of iterations " + std::to_string(*p.settings.count) + " does not fit pass " +
             std::to_string(p.number) + " of the transcript, which computes layers 1 to " +
             std::to_string(p.last_layer),
         from_file && answers_given_);
  }

  // ---- Where the run ends ----

  void finish() {
    if (lines_.file().lines() == 0) return fail(1, "the transcript is empty");
    // The line end after typed text on the last line was its Enter.
    if (typed_last_ && !lines_.terminal().value_or(false)) echo_line_end();
    if (open_ && !cut_inside_ && !stopped_ && typed_echo_.interrupted_at() == 0) resolve(Moment::end);
    if (error_ || !pass_) return;
    const Question& starter = run_.questions[static_cast<std::size_t>(pass_->pass().question)];
    const bool read_failed = (starter.answer && starter.answer->refused) ||
                             (run_.ending.report && run_.ending.report->heading.find(": READ(") != std::string::npos) ||
                             (typed_echo_.interrupted_at() != 0 && !starter.answered);
    if (!pass_->begun() && !read_failed) pass_->begin();  // it ran, and stopped before its first record
    if (!pass_->begun()) {
      // The program refused its question's answer, or was stopped before it
      // had one: the pass did not run.
      const int number = pass_->pass().number;
      pass_.reset();
      for (Question& q : run_.questions)
        if (q.pass == number) q.pass = 0;
      return;
    }
    // The last pass, as far as the transcript holds it.
    run_.passes.push_back(pass_->composed());
    run_.passes.back().last_line = last_line_;
    pass_in_model_ = true;
    if (pass_sink_) pass_sink_(run_.passes.back());
  }

  Ending ending() const {
    Ending e;
    e.report = run_.ending.report;
    e.line = last_line_;
    e.cut_inside = cut_inside_;
    const bool interrupted = typed_echo_.interrupted_at() != 0;
    if (e.report) e.kind = cut_inside_ && e.report->in_transcript ? EndingKind::cut : EndingKind::report;
    else if (interrupted) e.kind = EndingKind::stopped;
    else if (cut_inside_ || (empty_line_ != 0 && echo_mode_ != Echo::yes)) e.kind = EndingKind::cut;
    else if (stopped_) e.kind = EndingKind::stopped;

    const bool at_question = !run_.questions.empty() && run_.questions.back().line == last_line_;
    if (last_line_ == 0) {
      e.at = EndingAt::start;
    } else if (at_question) {
      const Question& q = run_.questions.back();
      e.at = q.kind == QuestionKind::menu ? EndingAt::menu : EndingAt::question;
      e.question = static_cast<int>(run_.questions.size()) - 1;
      if (!e.report && !cut_inside_ && (empty_line_ == 0 || echo_mode_ == Echo::yes) && !stopped_ && !interrupted) {
        const bool may_end = q.kind == QuestionKind::menu || q.kind == QuestionKind::confirm;
        bool ends = may_end && !typed_ && !answers_given_;
        if (q.answer && !q.answer->refused) ends = outcome_of(q) == Outcome::end;
        e.kind = ends ? EndingKind::normal : EndingKind::cut;
      }
    } else if (stage_ == shape::Stage::menu) {
      e.at = EndingAt::menu;
    } else if (pass_) {
      e.pass = pass_->pass().number;
      switch (pass_->stop()) {
        case PassReader::Stop::in_layer:
          e.at = EndingAt::layer;
          e.layer = pass_->layer_being_read();
          e.points = pass_->points_of_layer();
          break;
        case PassReader::Stop::closing:
          e.at = EndingAt::closing;
          e.layer = pass_->layer_being_read() - 1;
          break;
        case PassReader::Stop::between_layers:
          e.at = EndingAt::between_layers;
          e.layer = pass_->layer_being_read() - 1;
          e.points = INTERIOR_POINTS;
          break;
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
  LayerSink layer_sink_;
  PassSink pass_sink_;

  OutputLines lines_;
  bool ended_ = false;
  long line_ = 0;       // the file's line being read
  long last_line_ = 0;  // the last line of the run's own output

  // Where the output is in the dialogue's order (solver/dialogue_order.h):
  // its stage, the printed thing of the stage next to come (the stage's
  // question once all are printed), and the records of a block so far.
  shape::Stage stage_ = shape::FIRST_STAGE;
  std::size_t print_ = 0;
  int count_ = 0;
  InReport report_ = InReport::no;
  bool stripped_ = false;  // blank records show as empty lines
  long empty_line_ = 0;    // an empty line that a report must follow
  bool stopped_ = false;
  std::optional<std::size_t> cut_inside_;
  std::array<Reading, GRID_POINTS> setup_start_;
  std::optional<PassReader> pass_;
  bool pass_in_model_ = false;  // the last pass is in run_.passes: the transcript has ended

  Echo echo_mode_ = Echo::unknown;
  std::optional<ReadError> echo_doubt_;  // why the first echoed line is not the program's output
  TypedEcho typed_echo_;
  std::unique_ptr<AnswerReader> typed_;  // from the echo, or typed in by hand
  bool typed_by_hand_ = false;
  std::string typing_;  // a line being typed in by hand
  std::vector<std::pair<long, long>> read_lines_;  // the transcript's lines of each typed read
  bool answers_given_ = false;
  std::string answers_;  // the answers file, until the first answer is read
  std::unique_ptr<AnswerReader> file_;
  std::optional<std::size_t> open_;  // the question whose answer is not read yet
  AnswerStatus typed_status_ = AnswerStatus::needs_more;  // its answer from the typed reads
  bool prompt_line_end_due_ = false;  // the line end after a prompt is the program's
  bool typed_last_ = false;           // the last line read ends with typed text
  std::vector<std::size_t> rest_enters_;  // of the part of a line after an answer
  std::optional<ReadError> report_due_;   // typed text handed over ended a line: a report must come next
  std::string typed_after_hand_over_;     // typed after what the program refused, on the same read
  ErrorReport refusal_;              // the report of the last refused answer
};

RunReader::RunReader(ReaderOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}
RunReader::~RunReader() = default;
void RunReader::feed(std::string_view bytes) { impl_->feed(bytes); }
void RunReader::end() { impl_->end(); }
void RunReader::answers_file(std::string_view bytes) { impl_->answers_file(bytes); }
void RunReader::type(std::string_view bytes) { impl_->type(bytes); }
void RunReader::on_layer(LayerSink sink) { impl_->on_layer(std::move(sink)); }
void RunReader::on_pass_over(PassSink sink) { impl_->on_pass_over(std::move(sink)); }
bool RunReader::refused() const { return impl_->refused(); }
unsigned long RunReader::revision() const { return impl_->revision(); }
RunModel RunReader::model() const { return impl_->model(); }
RunModel RunReader::take_model() { return impl_->take_model(); }

}  // namespace laplace::view
