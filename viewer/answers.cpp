/*
 * Replays the typed answers against the questions of a parsed run. AnswerLines holds the answer
 * file's lines and hands out one free-format statement at a time, splitting values with scan and
 * expanding repeats with add_repeated. add_answers walks run.questions in order and reads one
 * statement per answered question, two values for the spacings. It keeps a running PassAnswers,
 * checks continue and menu answers against the outcome the transcript recorded, and copies the
 * running values into each pass a question starts. A mismatch or a shortage throws TranscriptError
 * naming an answer line.
 */
#include "viewer/answers.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace laplace::view {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// One answer: the values of one input statement (nullopt: an empty value)
// and the line it ends on.
struct Statement {
  std::vector<std::optional<std::string>> values;
  long line = 0;
  std::string text;  // its lines as typed, joined by " | "
};

class AnswerLines {
 public:
  explicit AnswerLines(std::istream& in) {
    // Every line is loaded up front with one trailing CR dropped, so a CR LF file reads like an LF
    // one.
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines_.push_back(std::move(line));
    }
  }

  // One past this is the line add_answers names when the answers run out.
  long last_line() const { return static_cast<long>(lines_.size()); }

  // Reads the next answer of `count` values; nullopt when the lines run out
  // first.
  std::optional<Statement> read(std::size_t count) {
    // Lines are consumed until `count` values are gathered or a "/" ends the statement, and a
    // blank line adds nothing. For count 2 and the lines "0.5" and "0.25", the values are "0.5"
    // and "0.25", line is 2 and text is "0.5 | 0.25".
    Statement s;
    while (s.values.size() < count) {
      if (next_ >= lines_.size()) return std::nullopt;
      const std::string& line = lines_[next_++];
      // next_ was just advanced, so it is the 1-based number of the line being read, and the
      // statement names its last line.
      s.line = static_cast<long>(next_);
      if (!s.text.empty()) s.text += " | ";
      s.text += line;
      if (scan(line, s.values)) break;
    }
    // Extra values from one line are dropped. A statement cut short by "/" is padded with nullopt,
    // which leaves the variable unchanged.
    s.values.resize(count);
    return s;
  }

 private:
  // Adds the values of one line; true when a "/" ends the answer.
  static bool scan(std::string_view line, std::vector<std::optional<std::string>>& values) {
    std::size_t k = 0;
    for (;;) {
      while (k < line.size() && is_blank(line[k])) ++k;
      if (k == line.size()) return false;
      if (line[k] == '/') return true;
      // A comma where a value should start is an empty value. "1,,2" yields "1", nullopt, "2",
      // because the comma after "1" was already consumed below.
      if (line[k] == ',') {
        values.emplace_back();
        ++k;
        continue;
      }
      std::string value;
      if (line[k] == '\'' || line[k] == '"' || line[k] == '(') {
        // Quoted and parenthesised values run to their closer, keeping blanks and commas inside;
        // with no closer they take the rest of the line.
        const char close = line[k] == '(' ? ')' : line[k];
        const std::size_t end = line.find(close, k + 1);
        value = line.substr(k + 1, (end == std::string_view::npos ? line.size() : end) - k - 1);
        k = end == std::string_view::npos ? line.size() : end + 1;
      } else {
        const std::size_t start = k;
        while (k < line.size() && !is_blank(line[k]) && line[k] != ',' && line[k] != '/') ++k;
        value = line.substr(start, k - start);
      }
      add_repeated(value, values);
      while (k < line.size() && is_blank(line[k])) ++k;
      if (k < line.size() && line[k] == ',') ++k;
    }
  }

  // "r*value" stands for r values, "r*" for r empty values.
  static void add_repeated(const std::string& value, std::vector<std::optional<std::string>>& values) {
    const std::size_t star = value.find('*');
    unsigned repeat = 0;
    // A star in first place, or a count that is not all digits, is zero or is out of range, leaves
    // the text as one literal value: "*5", "x*5" and "0*5" are each added as typed.
    if (star != std::string::npos && star > 0) {
      const auto [end, error] = std::from_chars(value.data(), value.data() + star, repeat);
      if (error == std::errc{} && end == value.data() + star && repeat > 0) {
        const std::string rest = value.substr(star + 1);
        // Only as many as an answer can take: two.
        for (unsigned r = 0; r < repeat && r < 2; ++r) {
          if (rest.empty()) values.emplace_back();
          else values.emplace_back(rest);
        }
        return;
      }
    }
    values.emplace_back(value);
  }

  std::vector<std::string> lines_;
  std::size_t next_ = 0;
};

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

// The value of a whole number typed in plain decimal digits, else nullopt.
std::optional<std::int64_t> plain_integer(const std::string& text) {
  std::int64_t value = 0;
  // A leading "+" is skipped. "+" alone fails through first == end, while "-3" is accepted. Values
  // outside the 32-bit signed range give nullopt, so they skip the layer check below.
  const char* first = text.data() + (text.starts_with("+") ? 1 : 0);
  const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || first == end) return std::nullopt;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return value;
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

void add_answers(std::istream& in, Run& run) {
  AnswerLines answers(in);
  PassAnswers now{"0", "0", "0", "0", "0", "0", "0", 0};  // the program's variables start at zero
  // The last letter is kept across questions, so an empty answer at a later prompt is judged by
  // the letter before it.
  char letter = '\0';
  for (const Question& q : run.questions) {
    // Questions after the first unanswered one have no answer in the file.
    if (!q.answered) break;
    const std::optional<Statement> s = answers.read(q.kind == QuestionKind::spacings ? 2 : 1);
    if (!s)
      throw TranscriptError(answers.last_line() + 1, std::string("the answers end before ") + question_name(q.kind) +
                                                         ", which the transcript answers after line " +
                                                         std::to_string(q.line));
    const auto set = [&](std::string& field, std::size_t k) {
      if (s->values[k]) field = *s->values[k];
    };
    switch (q.kind) {
      case QuestionKind::spacings: set(now.dx, 0); set(now.dy, 1); break;
      case QuestionKind::lower: set(now.lower, 0); break;
      case QuestionKind::right: set(now.right, 0); break;
      case QuestionKind::left: set(now.left, 0); break;
      case QuestionKind::upper: set(now.upper, 0); break;
      case QuestionKind::count:
      case QuestionKind::new_count: set(now.count, 0); break;
      case QuestionKind::confirm:
      case QuestionKind::menu: {
        if (s->values[0] && !s->values[0]->empty()) letter = (*s->values[0])[0];
        const bool yes = letter == 'Y' || letter == 'y';
        const bool menu_letter = letter == 'A' || letter == 'B' || letter == 'C';
        // At the continue prompt, a Y or y must match an outcome of 'Y'. At the menu, outcome 'D'
        // (ended) fits any letter except A, B and C, and any other outcome must equal the letter.
        const bool fits = q.kind == QuestionKind::confirm
                              ? (q.outcome == 'Y') == yes
                              : (q.outcome == 'D' ? !menu_letter : letter == q.outcome);
        if (!fits) {
          std::string went;
          if (q.kind == QuestionKind::confirm) went = q.outcome == 'Y' ? "went on" : "ended";
          else went = q.outcome == 'D' ? "ended" : std::string("took choice ") + q.outcome;
          throw TranscriptError(s->line, "the answer " + quoted(s->text) + " does not fit the transcript, where the " +
                                             (q.kind == QuestionKind::confirm ? "continue prompt" : "menu") +
                                             " of line " + std::to_string(q.line) + " " + went);
        }
        break;
      }
    }
    if (q.starts_pass > 0 && static_cast<std::size_t>(q.starts_pass) <= run.passes.size()) {
      Pass& pass = run.passes[static_cast<std::size_t>(q.starts_pass - 1)];
      const std::optional<std::int64_t> count = plain_integer(now.count);
      // The count is checked only for a closed pass and a plain integer, and a count below 1 still
      // expects one layer. So "0" must meet a last layer of 1, and "5" a last layer of 5.
      if (count && pass.closed && pass.last_layer != std::max<std::int64_t>(*count, 1))
        throw TranscriptError(s->line, "the number of iterations " + now.count + " does not fit pass " +
                                           std::to_string(pass.number) + " of the transcript, which computes layers 1 to " +
                                           std::to_string(pass.last_layer));
      now.line = s->line;
      pass.answers = now;
    }
  }
}

}  // namespace laplace::view
