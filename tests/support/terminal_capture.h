// A terminal capture made as users make one: util-linux `script -q -c
// <command> <file>` started at a pseudo-terminal in its usual mode (canonical
// lines, echo, Backspace as the erase key, CR turned into LF, LF shown as
// CR LF), 80 columns by 24 lines, typed into one keystroke at a time with
// pauses, as a person types.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace laplace::testing {

// Keys to type once the terminal has shown `wait_for` (each text in turn,
// every one after the last text seen so far); with nothing to wait for they
// are typed at once, ahead of whatever the program is printing.
struct TypingStep {
  std::vector<std::string> wait_for;
  std::string keys;
};

struct TerminalCapture {
  std::string file;     // what `script` saved
  std::string screen;   // what the terminal showed
  std::string problem;  // empty, or why the capture is not what was asked for
};

// Runs `script -q -c command path` and types `steps`; the pauses between
// keystrokes (a fraction of a millisecond to a few) are drawn from `seed`.
// Waits for `script` to end, at most `idle_limit_ms` without output.
TerminalCapture capture_with_script(const std::string& command, const std::string& path,
                                    const std::vector<TypingStep>& steps, std::uint64_t seed,
                                    int idle_limit_ms = 20000);

}  // namespace laplace::testing
