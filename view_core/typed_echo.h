// What was typed at a terminal, from its echo in a capture: the terminal
// shows each typed character as it is typed (a control character as ^X),
// erases one with "\b \b" (Backspace), and ends the line with CR LF
// (Enter); Ctrl-C shows ^C and ends the program (a ^ and a C typed show
// the same, and the program goes on); Ctrl-D shows nothing and
// hands over the line typed so far without its Enter (on an empty line: the
// end of the input).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace laplace::view {

// One read of the program's standard input at the terminal.
struct TypedRead {
  std::string bytes;  // a typed line with its LF, or without one (Ctrl-D)
  long first_line = 0;  // the transcript's lines that show it
  long last_line = 0;
};

class TypedEcho {
 public:
  // Echoed text as the terminal showed it, on the transcript's `line`.
  void shown(std::string_view text, long line);
  // An echoed Enter, on `line`: the typed line is complete.
  void enter(long line);
  // The program went on with the line typed so far: Ctrl-D handed it over.
  // False when nothing was typed.
  bool hand_over();

  // Reads completed since the last call.
  std::vector<TypedRead> take_reads();
  bool typing() const { return !line_.empty() || erasing_ > 0; }
  std::size_t typing_length() const { return line_.size(); }
  // The program printed after the echo so far: a ^C (or ^\) in it was typed.
  void program_printed();
  // The line of the transcript that shows ^C (or ^\) with nothing printed
  // after it, or 0.
  long interrupted_at() const { return interrupted_at_; }

 private:
  void end_read(bool with_lf, long line);

  struct Typed {
    char c;
    int columns;  // what the terminal showed of it: 2 for ^X
  };
  std::vector<Typed> line_;
  long first_line_ = 0;
  int erasing_ = 0;  // "\b" seen, " \b" to come
  long interrupted_at_ = 0;
  std::vector<TypedRead> reads_;
};

}  // namespace laplace::view
