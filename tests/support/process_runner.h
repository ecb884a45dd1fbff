// Runs the built program as its users do: standard input from a pipe, a file,
// a pseudo-terminal, /dev/null or nothing at all, standard output to a pipe,
// a file, the same pseudo-terminal, /dev/null or /dev/full.
#pragma once

#include <string>
#include <vector>

namespace laplace::testing {

enum class Source { pipe, file, terminal, null_device, closed, directory };
enum class Sink { pipe, file, terminal, null_device, full_device, closed, reader_gone };

// How the bytes of a piped standard input are handed to the pipe.
enum class Feed {
  all_at_once,     // one write before anything is read back
  in_pieces,       // `pieces` sizes in turn (cycled), `pause_ms` before each
  line_when_idle,  // a line at a time, each once the program has been idle
};

struct RunOptions {
  Source input = Source::pipe;
  Sink output = Sink::pipe;
  Feed feed = Feed::all_at_once;
  std::vector<std::size_t> pieces;
  int pause_ms = 0;
  std::vector<std::string> arguments;    // after the program name
  std::vector<std::string> environment;  // NAME=value; empty means none at all
  // Sends this signal once `signal_after_bytes` bytes of output have arrived.
  int signal = 0;
  std::size_t signal_after_bytes = 0;
  // Killed after this long without output (the run then shows SIGKILL).
  int idle_limit_ms = 20000;
  // Not 0: the reader of a piped standard output goes away after this many
  // bytes, as `head -c` does.
  std::size_t output_reader_leaves_after = 0;
};

struct RunResult {
  std::string out;  // standard output (pipe, file or terminal)
  std::string err;  // standard error, always a pipe
  int exit_status;  // -1 when ended by a signal
  int signal;       // the signal that ended it, else 0
};

// The path of the program under test.
std::string program_path();

// Runs the program with `input` as everything standard input holds. At a
// terminal the bytes are typed with echo and output post-processing off.
RunResult run_program(const std::string& input, const RunOptions& options = {});

// Runs `script` with bash -c, the program's path in $LAPLACE and the test's
// environment otherwise, standard input from /dev/null; its exit status as
// the shell gives it (128 + n for a death by signal n).
int run_shell(const std::string& script);

}  // namespace laplace::testing
