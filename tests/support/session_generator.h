// Varied sessions of the program, each made from a seed: the answers that a
// user types, or that an answers file holds, in the forms the input
// statements accept and the forms they refuse (signs, exponents, blanks,
// tabs and commas as separators, null values, slashes, repeat counts, quoted
// and parenthesized letters, radix integers, empty lines), with menus and
// restarts, floating-point traps, runs past the grid's 1000 stored layers and
// input that ends early. What the program must print for them is the
// dialogue model's (dialogue_model.h), given the values each answer stores.
//
// The values of value texts come from the conversion references
// (conversion_reference.h); how a line's separators, null values and repeat
// counts share them out is written here form by form, from the scanning
// rules. The same seed always gives the same session.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/dialogue_model.h"

namespace laplace::testing::sessions {

// The questions, by the names laplace-view's run model gives them.
enum class Question { spacings, lower, right, left, upper, confirm, count, menu, new_count };
const char* name_of(Question q);

// One line of answers.
struct Line {
  std::string text;        // as the program reads it, without its line end
  std::string end = "\n";  // in the answers file: "\n", "\r\n", "\r\r\n", or "" (its last line)
  std::string keys;        // at a terminal: the keystrokes, edits and the Enter key included
  bool ahead = false;      // at a terminal: typed without waiting for its question's prompt
  std::size_t statement = 0;
};

// One question and the input statement that reads its answer.
struct Statement {
  Question question = Question::spacings;
  std::size_t printed = 0;     // records printed before it; the last of them is its prompt
  std::size_t first_line = 0;  // the lines it reads
  std::size_t lines = 0;
  bool answered = true;  // false: the input ended before the statement was done
  int refused = 0;       // the run-time error number that its answer ends the run with
  bool starts_pass = false;
  // The variables it reads, as stored after it (when answered and not refused).
  float dx = 0.0f, dy = 0.0f;
  std::int32_t integer = 0;
  char letter = '\0';
};

struct Session {
  std::uint64_t seed = 0;
  bool typed = false;  // made for a terminal: lines typed, Ctrl-D for the end of input
  std::vector<Line> lines;
  std::vector<Statement> statements;
  bool input_ends = false;  // the input ends while the program still asks
  bool interrupted = false;  // at a terminal: ended there by Ctrl-C instead (the program killed by SIGINT)
  model::Outcome outcome;

  // How the run ends ("end at menu", "trap overflow", "refused 6101 at lower",
  // "input ends at count", "interrupted at menu", ...) and what it holds ("A", "B", "C", "past 1000",
  // "typed ahead", "edited line", "empty line", "CR CR LF", "no final LF").
  std::string ending() const;
  std::vector<std::string> features() const;
  std::string describe() const;  // seed, mode, ending and features, for messages

  std::string answers_file() const;  // every line with its end
};

// The session of `seed`, for redirected input or for a terminal.
Session generate(std::uint64_t seed, bool typed);

}  // namespace laplace::testing::sessions
