/*
 * Replays the dialogue without the program's code, to give the expected output. Dialogue::run
 * walks the prompts in order, takes each answer from an Answers object and appends each record
 * body to one Outcome. It repeats set-up and sweeps while the menu answer is C. Every early end
 * (the record limit, a missing answer, a floating-point trap) is thrown as Stop, and a refused
 * answer as AnswerRefused; both are caught in run, so the Outcome keeps the records printed up to
 * that point. LineAnswers turns a session file into answers, and run_session joins the two.
 */
#include "tests/support/dialogue_model.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "tests/support/real_editing_reference.h"
#include "tests/support/transcript.h"

namespace laplace::testing::model {
namespace {

namespace text = testing::dialogue;

// Thrown to end the dialogue.
struct Stop {
  // trap is read only when ending is Ending::trap.
  Ending ending;
  Trap trap = Trap::invalid;
};

// A double whose 32-bit rounding is beyond the largest 32-bit real: from the
// halfway point 2^128 - 2^103 on, rounding to nearest gives infinity.
bool overflows_32(double x) { return std::fabs(x) >= std::ldexp(1.0, 128) - std::ldexp(1.0, 103); }

// Stores x into a 32-bit variable: the overflow trap, or the rounded value.
float store(double x) {
  // Checked before the cast, so a value that would round to infinity traps instead of being
  // stored.
  if (overflows_32(x)) throw Stop{Ending::trap, Trap::overflow};
  return static_cast<float>(x);
}

// An IEEE double quotient; 0/0 is an invalid operation, x/0 a division by zero.
double divide(double a, double b) {
  // A zero divisor is checked first: 0/0 gives the invalid trap, any other dividend the
  // divide-by-zero trap.
  if (b == 0.0) throw Stop{Ending::trap, a == 0.0 ? Trap::invalid : Trap::divide_by_zero};
  return a / b;
}

std::string point(std::initializer_list<long long> ints, float value) {
  const std::string printed = reference::printed(value);
  return numbers(ints, {printed.c_str()});
}

class Dialogue {
 public:
  // Holds a reference to answers, which must outlive run.
  Dialogue(Answers& answers, std::size_t limit) : answers_(answers), limit_(limit) {}

  Outcome run() {
    try {
      // set_up_and_compute returns true only on menu answer C, which starts again from the title;
      // false is a normal end.
      while (set_up_and_compute()) {
      }
      outcome_.ending = Ending::normal;
    } catch (const Stop& stop) {
      outcome_.ending = stop.ending;
      outcome_.trap = stop.trap;
    } catch (const AnswerRefused& refused) {
      outcome_.ending = Ending::refused;
      outcome_.error = refused.error;
    }
    return outcome_;
  }

 private:
  void print(const std::string& body) {
    // Checked before appending, so at most limit_ records are kept; a limit of 0 cuts before the
    // title.
    if (outcome_.records.size() >= limit_) throw Stop{Ending::cut};
    outcome_.records.push_back(body);
  }

  void read_spacings() {
    // Each read passes how many records are printed so far; false from Answers means the input has
    // ended.
    if (!answers_.spacings(outcome_.records.size(), dx_, dy_)) throw Stop{Ending::input_ended};
  }
  void read_integer(Integer which, std::int32_t& v) {
    if (!answers_.integer(outcome_.records.size(), which, v)) throw Stop{Ending::input_ended};
  }
  void read_answer() {
    if (!answers_.character(outcome_.records.size(), answer_)) throw Stop{Ending::input_ended};
  }

  // Two blank records, the prompt, the answer; "Y" or "y" goes on after two
  // more blank records.
  bool ask_to_continue() {
    print(" ");
    print(" ");
    print(text::CONTINUE);
    read_answer();
    // Any other answer, N included, ends the dialogue normally.
    if (answer_ != 'Y' && answer_ != 'y') return false;
    print(" ");
    print(" ");
    return true;
  }

  // From the title to the menu's answer C (true) or to the end (false).
  bool set_up_and_compute() {
    print(text::TITLE);
    print(text::SPACER);
    print(text::SPACING);
    read_spacings();
    print(text::LOWER);
    read_integer(Integer::lower, lower_);
    print(text::RIGHT);
    read_integer(Integer::right, right_);
    print(text::LEFT);
    read_integer(Integer::left, left_);
    print(text::UPPER);
    read_integer(Integer::upper, upper_);

    // Layer 1: each side's value, corners to the lower and upper edges,
    // the interior at the average truncated toward zero.
    for (int i = 1; i <= 7; ++i) edge_[i][1] = static_cast<float>(lower_);
    // Order matters: the lower row sets both bottom corners, the side columns run up to row 5, and
    // the upper row then overwrites the top corners.
    for (int j = 2; j <= 5; ++j) edge_[7][j] = static_cast<float>(right_);
    for (int j = 2; j <= 5; ++j) edge_[1][j] = static_cast<float>(left_);
    for (int i = 1; i <= 7; ++i) edge_[i][5] = static_cast<float>(upper_);
    // Summed in 64 bits so four 32-bit values cannot overflow; the division truncates toward zero,
    // so the example 0+0+0+100 gives 25, and a sum of -7 gives -1.
    const std::int64_t sum = std::int64_t{upper_} + lower_ + left_ + right_;
    const float start = static_cast<float>(static_cast<std::int32_t>(sum / 4));
    for (int j = 2; j <= 4; ++j)
      for (int i = 2; i <= 6; ++i) edge_[i][j] = start;

    print(text::BOUNDARY_HEADING);
    // Row by row from the bottom, edge points only: 7 + 3×2 + 7 = 20 records.
    for (int j = 1; j <= 5; ++j)
      for (int i = 1; i <= 7; ++i)
        if (i == 1 || i == 7 || j == 1 || j == 5) print(point({i, j}, edge_[i][j]));
    if (!ask_to_continue()) return false;
    print(text::INITIAL_HEADING);
    // The 5×3 interior, 15 records.
    for (int j = 2; j <= 4; ++j)
      for (int i = 2; i <= 6; ++i) print(point({i, j}, edge_[i][j]));
    if (!ask_to_continue()) return false;
    print(text::COUNT);
    read_integer(Integer::iterations, iterations_);
    // A and B change only the spacings or the count; each pass of sweeps starts again from layer 1
    // in edge_.
    for (;;) {
      sweeps();
      for (const std::string& line : text::MENU) print(line);
      read_answer();
      if (answer_ == 'A') {
        print(text::SPACING);
        read_spacings();
      } else if (answer_ == 'B') {
        print(text::NEW_COUNT);
        read_integer(Integer::iterations, iterations_);
      } else {
        return answer_ == 'C';
      }
    }
  }

  void sweeps() {
    // Coefficient y²x²/(2y²+2x²): spacings 1 1 give 1/4, and 0 0 give 0/0, the invalid trap.
    const double x = dx_, y = dy_;
    const double a = (y * y) * 2.0;
    const double b = (x * x) * 2.0;
    const double p = (y * y) * (x * x);
    const double c = divide(p, a + b);
    // An overflowing coefficient traps at the next operation: the first
    // point's, or the closing record's first real after the blank record.
    const bool coefficient_overflows = overflows_32(c);
    // With at least two layers the first point's store would trap before any record; with fewer,
    // the closing blank record comes first.
    if (coefficient_overflows && iterations_ >= 2) throw Stop{Ending::trap, Trap::overflow};
    const float coefficient = coefficient_overflows ? 0.0f : static_cast<float>(c);

    float layer[8][6];
    float next[8][6];
    // Jacobi-style: every point of layer n reads only layer n-1, and next starts as a copy so its
    // edges stay fixed.
    std::copy(&edge_[0][0], &edge_[0][0] + 48, &layer[0][0]);
    std::copy(&edge_[0][0], &edge_[0][0] + 48, &next[0][0]);
    // Layers are numbered from 2, so a count of 3 gives layers 2 and 3, each 15 records and a
    // blank; a count below 2 gives none.
    for (std::int64_t n = 2; n <= iterations_; ++n) {
      for (int j = 2; j <= 4; ++j) {
        for (int i = 2; i <= 6; ++i) {
          // In the example with start 25, point (2,2) gets term_x (25+0)/1, term_y (25+0)/1, then
          // (25+25)×0.25 = 12.5.
          const float term_x = store(divide(double{layer[i + 1][j]} + layer[i - 1][j], x * x));
          const double term_y = divide(double{layer[i][j + 1]} + layer[i][j - 1], y * y);
          (void)store(term_y);
          next[i][j] = store((term_y + term_x) * coefficient);
          print(point({n, i, j}, next[i][j]));
        }
      }
      print(" ");
      std::copy(&next[0][0], &next[0][0] + 48, &layer[0][0]);
    }
    print(" ");
    if (coefficient_overflows) throw Stop{Ending::trap, Trap::overflow};
    // The closing record prints layer-1 values: lower at (3,1), right at (7,4), left at (1,4).
    const std::string lower = reference::printed(edge_[3][1]);
    const std::string right = reference::printed(edge_[7][4]);
    const std::string left = reference::printed(edge_[1][4]);
    print(numbers({}, {lower.c_str(), right.c_str(), left.c_str()}));
    print(" ");
  }

  Answers& answers_;
  std::size_t limit_;
  Outcome outcome_;
  float dx_ = 0.0f, dy_ = 0.0f;
  std::int32_t lower_ = 0, right_ = 0, left_ = 0, upper_ = 0, iterations_ = 0;
  char answer_ = '\0';
  // Index 0 in each dimension is unused; the 48 floats are copied whole in sweeps.
  float edge_[8][6] = {};  // layer 1, one-based column and row
};

[[noreturn]] void unmodelled(const std::string& line) {
  // Not caught by run, so it reaches the caller of run_dialogue or run_session.
  throw std::invalid_argument("the model reads plain answers only, not \"" + line + "\"");
}

float real_of(const std::string& token) {
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(token.c_str(), &end);
  // The whole token must parse; empty text, trailing characters, a range error or a magnitude
  // above 3.402823466385289E+38 are rejected.
  if (token.empty() || *end != '\0' || errno != 0 || std::fabs(v) > 3.402823466385289E+38) unmodelled(token);
  return static_cast<float>(v);
}

}  // namespace

std::string Outcome::out() const {
  std::string bytes;
  // Each body gets CR LF, so records "A" and "B" give "A\r\nB\r\n".
  for (const std::string& r : records) bytes += r + "\r\n";
  return bytes;
}

namespace {
const char* trap_number(Trap trap) {
  // invalid 6101, divide by zero 6103, overflow 6104.
  return trap == Trap::invalid ? "6101" : trap == Trap::divide_by_zero ? "6103" : "6104";
}
}  // namespace

std::string trap_report(Trap trap) {
  const char* word = trap == Trap::invalid ? "invalid" : trap == Trap::divide_by_zero ? "divide by zero" : "overflow";
  return std::string("\r\nrun-time error M") + trap_number(trap) + ": MATH\r\n- floating-point error: " + word + "\r\n";
}

std::string Outcome::report_heading() const {
  // Normal ends and cuts have no heading and fall through to "".
  switch (ending) {
    case Ending::trap: return std::string("run-time error M") + trap_number(trap) + ": MATH";
    case Ending::input_ended: return "run-time error F6501: READ(CON)";
    case Ending::refused: return "run-time error F" + std::to_string(error) + ": READ(CON)";
    case Ending::normal:
    case Ending::cut: break;
  }
  return "";
}

std::string Outcome::err() const {
  if (ending == Ending::trap) return trap_report(trap);
  // Heading framed by CR LF and ending in "- ", without the message text.
  if (ending == Ending::input_ended || ending == Ending::refused) return "\r\n" + report_heading() + "\r\n- ";
  return "";
}

// Splits at LF and drops one trailing CR: "1 1\r\n0" gives "1 1" and "0"; a final LF adds no empty
// line, but a blank line inside is kept as an answer.
LineAnswers::LineAnswers(const std::string& input) {
  std::size_t at = 0;
  while (at < input.size()) {
    std::size_t lf = input.find('\n', at);
    if (lf == std::string::npos) lf = input.size();
    std::string line = input.substr(at, lf - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines_.push_back(line);
    at = lf + 1;
  }
}

bool LineAnswers::next_line(std::string& line) {
  if (next_ >= lines_.size()) return false;
  line = lines_[next_++];
  return true;
}

bool LineAnswers::spacings(std::size_t, float& dx, float& dy) {
  std::string line;
  if (!next_line(line)) return false;
  // The first blank ends dx; dy starts at the next non-blank character.
  const std::size_t blank = line.find(' ');
  if (blank == std::string::npos) unmodelled(line);
  dx = real_of(line.substr(0, blank));
  dy = real_of(line.substr(line.find_first_not_of(' ', blank)));
  return true;
}

bool LineAnswers::integer(std::size_t, Integer, std::int32_t& value) {
  std::string line;
  if (!next_line(line)) return false;
  char* end = nullptr;
  errno = 0;
  // Base 10 over the whole line; anything left after the number, or a value outside 32 bits, is
  // unmodelled.
  const long long v = std::strtoll(line.c_str(), &end, 10);
  if (line.empty() || *end != '\0' || errno != 0 || v < INT32_MIN || v > INT32_MAX) unmodelled(line);
  value = static_cast<std::int32_t>(v);
  return true;
}

bool LineAnswers::character(std::size_t, char& answer) {
  std::string line;
  if (!next_line(line)) return false;
  // Exactly one character, so "Y " or an empty line is unmodelled.
  if (line.size() != 1) unmodelled(line);
  answer = line[0];
  return true;
}

Outcome run_dialogue(Answers& answers, std::size_t record_limit) {
  // A fresh Dialogue for each call, so no state carries over between runs.
  return Dialogue(answers, record_limit).run();
}

Outcome run_session(const std::string& input, std::size_t record_limit) {
  LineAnswers answers(input);
  return run_dialogue(answers, record_limit);
}

}  // namespace laplace::testing::model
