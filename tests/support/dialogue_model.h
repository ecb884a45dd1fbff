// The dialogue worked out from its rules, apart from solver/ and
// console_io/: the prompts and reports in their order, the grid's edges and
// start value, the five-point recurrence with 32-bit storage and double
// intermediates, the three floating-point traps at the points where they are
// taken, and every record laid out by transcript.h with reals printed by
// real_editing_reference.h. The session tests compare the program's output
// with it, and the dialogue fuzzer does on every input it makes.
//
// Left to the program, and taken here as it chose: a count above 1000 goes
// on with the recurrence for every layer asked for; the start value of
// boundary values whose sum leaves the 32-bit range is their true average.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace laplace::testing::model {

enum class Ending {
  normal,       // "no" at a continue prompt, or a menu answer other than A, B, C
  trap,         // a floating-point trap
  input_ended,  // an answer was asked for and none was there
  refused,      // an answer that the input statement refuses: a run-time error
  cut,          // the record limit was reached
};

enum class Trap { invalid, divide_by_zero, overflow };

struct Outcome {
  std::vector<std::string> records;  // record bodies in order
  Ending ending = Ending::normal;
  Trap trap = Trap::invalid;
  int error = 0;  // refused: the run-time error number of the input statement

  // The first line of the report on standard error ("" for a normal end or
  // a cut): "run-time error F6501: READ(CON)", "run-time error M6103: MATH".
  std::string report_heading() const;

  // Standard output of a run with redirected output: every body followed by
  // its line end (the last one written at the end of the program).
  std::string out() const;
  // Standard error: the floating-point report of a trap; the report of the
  // end of input or of a refused answer up to its message text; else nothing.
  std::string err() const;
  int status() const { return ending == Ending::normal ? 0 : 1; }
};

// The values of the input statements, one statement at a time. `printed` is
// how many records the dialogue has printed before the statement. Each
// returns false when the statement finds no answer (the input has ended),
// and throws AnswerRefused for an answer that the statement refuses.
enum class Integer { lower, right, left, upper, iterations };

struct AnswerRefused {
  int error;  // the run-time error number, 6100 to 6504
};

class Answers {
 public:
  virtual ~Answers() = default;
  virtual bool spacings(std::size_t printed, float& dx, float& dy) = 0;
  virtual bool integer(std::size_t printed, Integer which, std::int32_t& value) = 0;
  virtual bool character(std::size_t printed, char& answer) = 0;
};

// Answers one a line in the plain forms of a session file: "dx dy" as two
// decimal reals (the C library's strtod, rounded to 32 bits), a whole number
// in decimal, a one-character answer. Anything else throws
// std::invalid_argument: the model does not scan free-format input.
class LineAnswers final : public Answers {
 public:
  explicit LineAnswers(const std::string& input);
  bool spacings(std::size_t printed, float& dx, float& dy) override;
  bool integer(std::size_t printed, Integer which, std::int32_t& value) override;
  bool character(std::size_t printed, char& answer) override;

 private:
  bool next_line(std::string& line);
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
};

// The dialogue on these answers, stopped after `record_limit` records.
Outcome run_dialogue(Answers& answers, std::size_t record_limit = std::numeric_limits<std::size_t>::max());

// The same on the answers of a session file.
Outcome run_session(const std::string& input, std::size_t record_limit = std::numeric_limits<std::size_t>::max());

// The report of a floating-point trap, as standard error receives it.
std::string trap_report(Trap trap);

}  // namespace laplace::testing::model
