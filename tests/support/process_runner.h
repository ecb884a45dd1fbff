// Runs the built program as its users do: standard input from a pipe, a file,
// a pseudo-terminal, /dev/null or nothing at all, standard output to a pipe,
// a file, the same pseudo-terminal, /dev/null or /dev/full, a file opened for
// reading only, or a pseudo-terminal that hangs up; either side may be left
// non-blocking, as another program can leave it. Any other program (laplace-
// view, node, a shell) is run the same way.
#pragma once

#include <string>
#include <vector>

namespace laplace::testing {

enum class Source { pipe, file, terminal, null_device, closed, directory };
enum class Sink {
  pipe, file, terminal, null_device, full_device, closed, reader_gone,
  read_only,       // a file opened for reading only (`1<file`)
  hung_up_terminal // a pseudo-terminal whose other side closes, SIGHUP ignored
};

// How the bytes of a piped standard input are handed to the pipe.
enum class Feed {
  all_at_once,     // one write before anything is read back
  in_pieces,       // `pieces` sizes in turn (cycled), `pause_ms` before each
  line_when_idle,  // a line at a time, each once the program has been idle
  // A line at a time, each once the program waits in a read of its standard
  // input (as its process shows it): a person answering each prompt.
  line_when_waiting,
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
  // Killed after this long without output (the run then shows SIGKILL); 0:
  // never.
  int idle_limit_ms = 20000;
  // Not 0: the reader of a piped standard output goes away after this many
  // bytes, as `head -c` does.
  std::size_t output_reader_leaves_after = 0;
  // O_NONBLOCK on the program's standard input or output (a pipe or the
  // pseudo-terminal), set before it starts.
  bool nonblocking_input = false;
  bool nonblocking_output = false;
  // How standard output is read back: at most `reader_chunk` bytes a read,
  // and a pause of `reader_pause_ms` after every `reader_pause_after` bytes.
  std::size_t reader_chunk = 65536;
  std::size_t reader_pause_after = 0;
  int reader_pause_ms = 0;
  // Sink::hung_up_terminal: the terminal hangs up once this many bytes of
  // output have arrived (0: before the program starts).
  std::size_t hang_up_after = 0;
  // Standard error closed too: a report has nowhere to go.
  bool error_closed = false;
  // A pseudo-terminal as standard input: what the program left unread in its
  // input is returned in RunResult::left_in_terminal.
  bool collect_unread_input = false;
  // The program to start instead of laplace (a path), and the test's own
  // environment instead of `environment`.
  std::string program;
  bool inherit_environment = false;
  // Standard error on standard output's descriptor, as `2>&1` puts it;
  // RunResult::err then stays empty.
  bool error_to_output = false;
  // The pseudo-terminal as it opens: typed lines echoed and each LF the
  // program writes shown as CR LF, the bytes a person's screen receives.
  bool terminal_defaults = false;
};

struct RunResult {
  std::string out;  // standard output (pipe, file or terminal)
  std::string err;  // standard error, always a pipe
  int exit_status;  // -1 when ended by a signal
  int signal;       // the signal that ended it, else 0
  std::string left_in_terminal;  // with collect_unread_input
  // With nonblocking_input or nonblocking_output: O_NONBLOCK was still set
  // when the program had ended (the flag is shared; it is not the program's).
  bool nonblocking_kept = true;
};

// The path of the program under test.
std::string program_path();

// Runs the program with `input` as everything standard input holds. At a
// terminal the bytes are typed with echo and output post-processing off
// unless `terminal_defaults`.
RunResult run_program(const std::string& input, const RunOptions& options = {});

// Runs `script` with bash -c, the program's path in $LAPLACE and the test's
// environment otherwise, standard input from /dev/null; its exit status as
// the shell gives it (128 + n for a death by signal n).
int run_shell(const std::string& script);

}  // namespace laplace::testing
