#include "tests/support/process_runner.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace laplace::testing {
namespace {

[[noreturn]] void fail(const char* what) {
  throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

std::string temp_path(const char* stem) {
  const char* dir = std::getenv("TMPDIR");
  std::string pattern = std::string(dir != nullptr ? dir : "/tmp") + "/" + stem + "XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  const int fd = ::mkstemp(buf.data());
  if (fd < 0) fail("mkstemp");
  ::close(fd);
  return std::string(buf.data());
}

void write_all(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail("write");
    done += static_cast<std::size_t>(n);
  }
}

std::string read_file(const std::string& path) {
  std::string data;
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) fail("open");
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    data.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return data;
}

// A number from a line of /proc/PID/FILE: the first field of the line that
// starts with `key` (or of the first line when `key` is empty); -1 when the
// file cannot be read.
long long proc_number(pid_t pid, const char* file, const std::string& key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  for (std::string line; std::getline(in, line);) {
    if (line.compare(0, key.size(), key) == 0) return std::strtoll(line.c_str() + key.size(), nullptr, 0);
  }
  return -1;
}

// Whether the process is blocked in read(2) on descriptor 0 ("NR 0x0 ..."
// in /proc/PID/syscall; "running" while it runs). An emulated program's
// reads are the emulator's own.
bool waits_in_read_of_input(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  std::string number, fd;
  return (in >> number >> fd) && number == std::to_string(SYS_read) && fd == "0x0";
}

}  // namespace

std::string program_path() { return LAPLACE_PROGRAM; }

int run_shell(const std::string& script) {
  const pid_t pid = ::fork();
  if (pid < 0) fail("fork");
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDONLY);
    if (null >= 0) ::dup2(null, 0);
    ::setenv("LAPLACE", LAPLACE_PROGRAM, 1);
    ::signal(SIGPIPE, SIG_DFL);
    ::execl("/bin/bash", "bash", "-c", script.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

RunResult run_program(const std::string& input, const RunOptions& options) {
  const bool terminal_output = options.output == Sink::terminal || options.output == Sink::hung_up_terminal;
  const bool terminal = options.input == Source::terminal || terminal_output;
  int master = -1;
  int slave = -1;
  if (terminal) {
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) fail("openpty");
  }
  if (terminal && !options.terminal_defaults) {
    termios mode{};
    if (::tcgetattr(slave, &mode) != 0) fail("tcgetattr");
    // Canonical lines as typed, but no echo and no output translation, so the
    // program's own bytes come back unchanged.
    mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL | ECHOCTL);
    mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    if (::tcsetattr(slave, TCSANOW, &mode) != 0) fail("tcsetattr");
  }

  // Standard input.
  int in_pipe[2] = {-1, -1};
  std::string in_file, out_file;
  int child_in = -1;
  switch (options.input) {
    case Source::pipe:
      if (::pipe(in_pipe) != 0) fail("pipe");
      child_in = in_pipe[0];
      break;
    case Source::file: {
      in_file = temp_path("laplace-in");
      const int fd = ::open(in_file.c_str(), O_WRONLY | O_TRUNC);
      write_all(fd, input);
      ::close(fd);
      child_in = ::open(in_file.c_str(), O_RDONLY);
      break;
    }
    case Source::terminal: child_in = slave; break;
    case Source::null_device: child_in = ::open("/dev/null", O_RDONLY); break;
    case Source::directory: child_in = ::open("/", O_RDONLY | O_DIRECTORY); break;
    case Source::closed: break;
  }

  // Standard output.
  int out_pipe[2] = {-1, -1};
  int child_out = -1;
  switch (options.output) {
    case Sink::pipe:
    case Sink::reader_gone:
      if (::pipe(out_pipe) != 0) fail("pipe");
      child_out = out_pipe[1];
      if (options.output == Sink::reader_gone) {
        ::close(out_pipe[0]);
        out_pipe[0] = -1;
      }
      break;
    case Sink::file:
      out_file = temp_path("laplace-out");
      child_out = ::open(out_file.c_str(), O_WRONLY | O_TRUNC);
      break;
    case Sink::terminal:
    case Sink::hung_up_terminal: child_out = slave; break;
    case Sink::read_only:
      out_file = temp_path("laplace-out");
      child_out = ::open(out_file.c_str(), O_RDONLY);
      break;
    case Sink::null_device: child_out = ::open("/dev/null", O_WRONLY); break;
    case Sink::full_device: child_out = ::open("/dev/full", O_WRONLY); break;
    case Sink::closed: break;
  }

  int err_pipe[2] = {-1, -1};
  if (!options.error_to_output && ::pipe(err_pipe) != 0) fail("pipe");

  // The status flags belong to the open file, which the program shares.
  auto set_nonblocking = [](int fd) {
    if (fd < 0 || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK) != 0) fail("fcntl");
  };
  if (options.nonblocking_input) set_nonblocking(child_in);
  if (options.nonblocking_output) set_nonblocking(child_out);
  // Copies that share those flags, looked at once the program has ended.
  int in_probe = options.nonblocking_input ? ::dup(child_in) : -1;
  int out_probe = options.nonblocking_output ? ::dup(child_out) : -1;

  std::vector<std::string> argv_storage{options.program.empty() ? program_path() : options.program};
  argv_storage.insert(argv_storage.end(), options.arguments.begin(), options.arguments.end());
  std::vector<char*> argv;
  for (auto& a : argv_storage) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_storage = options.environment;
  std::vector<char*> envp;
  for (auto& e : env_storage) envp.push_back(e.data());
  envp.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid < 0) fail("fork");
  if (pid == 0) {
    // As nohup leaves it, before the terminal can hang up on us.
    if (options.output == Sink::hung_up_terminal) ::signal(SIGHUP, SIG_IGN);
    if (terminal) {
      ::setsid();
      ::ioctl(slave, TIOCSCTTY, 0);
    }
    auto place = [](int fd, int target) {
      if (fd < 0) {
        ::close(target);
      } else if (fd != target) {
        ::dup2(fd, target);
      }
    };
    // Descriptors are placed from copies, so that one serving two roles survives.
    const int in_copy = child_in >= 0 ? ::fcntl(child_in, F_DUPFD, 10) : -1;
    const int out_copy = child_out >= 0 ? ::fcntl(child_out, F_DUPFD, 10) : -1;
    const int err_source = options.error_to_output ? child_out : err_pipe[1];
    const int err_copy = options.error_closed || err_source < 0 ? -1 : ::fcntl(err_source, F_DUPFD, 10);
    place(in_copy, 0);
    place(out_copy, 1);
    place(err_copy, 2);
    ::closefrom(3);
    ::signal(SIGPIPE, SIG_DFL);
    if (options.inherit_environment) {
      ::execv(argv[0], argv.data());
    } else {
      ::execve(argv[0], argv.data(), envp.data());
    }
    ::_exit(127);
  }

  // Parent: keep only our ends.
  if (in_pipe[0] >= 0) ::close(in_pipe[0]);
  if (out_pipe[1] >= 0) ::close(out_pipe[1]);
  if (err_pipe[1] >= 0) ::close(err_pipe[1]);
  if (child_in >= 0 && child_in != slave && child_in != in_pipe[0]) ::close(child_in);
  if (child_out >= 0 && child_out != slave && child_out != out_pipe[1]) ::close(child_out);
  // Kept to see, once the program has ended, what it left in the terminal's input.
  const int kept_slave = options.collect_unread_input && slave >= 0 ? ::dup(slave) : -1;
  if (slave >= 0) ::close(slave);

  RunResult result{"", "", -1, 0, "", true};
  auto look_at_flags = [&result](int& probe) {
    if (probe < 0) return;
    if ((::fcntl(probe, F_GETFL) & O_NONBLOCK) == 0) result.nonblocking_kept = false;
    ::close(probe);
    probe = -1;
  };
  ::signal(SIGPIPE, SIG_IGN);  // a program that stops reading must not end the test
  // The bytes of a piped or typed standard input still to be handed over.
  // All at once: the first write before anything is read back, the rest of
  // a large input as the pipe takes it; else piece by piece or line by line.
  std::size_t fed = 0;
  std::size_t piece = 0;
  int feed_in_ms = options.pause_ms;
  long long reads_when_typed = -1;  // Feed::line_when_waiting
  const bool paced = options.feed != Feed::all_at_once;
  if (options.input == Source::terminal && !paced) write_all(master, input);
  // Where the fed bytes go: the pipe, or the terminal as typed; -1 once all are in.
  int feed_fd = options.input == Source::pipe                ? in_pipe[1]
                : options.input == Source::terminal && paced ? master
                                                             : -1;
  if (feed_fd >= 0 && !paced && ::fcntl(feed_fd, F_SETFL, O_NONBLOCK) != 0) fail("fcntl");
  auto feeding_done = [&] {
    if (feed_fd == in_pipe[1]) {
      ::close(in_pipe[1]);
      in_pipe[1] = -1;
    }
    feed_fd = -1;
  };
  auto feed_next = [&] {
    std::size_t size = input.size() - fed;
    if (options.feed == Feed::in_pieces && !options.pieces.empty()) {
      size = std::min(size, options.pieces[piece++ % options.pieces.size()]);
    } else if (options.feed == Feed::line_when_idle || options.feed == Feed::line_when_waiting) {
      const std::size_t lf = input.find('\n', fed);
      if (lf != std::string::npos) size = lf + 1 - fed;
    }
    const ssize_t n = ::write(feed_fd, input.data() + fed, size);
    if (n > 0) {
      fed += static_cast<std::size_t>(n);
    } else if (!(n < 0 && (errno == EINTR || errno == EAGAIN))) {
      fed = input.size();  // the program stopped reading: stop feeding
    }
    if (fed == input.size()) feeding_done();
    feed_in_ms = options.pause_ms;
  };
  if (feed_fd >= 0 && input.empty()) feeding_done();
  if (feed_fd >= 0 && !paced) feed_next();

  const int out_fd = terminal_output ? master : out_pipe[0];
  bool out_open = out_fd >= 0 && (options.output == Sink::pipe || terminal_output);
  bool err_open = err_pipe[0] >= 0;
  auto hang_up = [&] {
    ::close(master);
    master = -1;
    out_open = false;
  };
  if (options.output == Sink::hung_up_terminal && options.hang_up_after == 0) hang_up();
  std::size_t read_since_pause = 0;
  bool signalled = false;
  int status = 0;
  bool ended = false;
  // A program that waits for input it will never get is killed, so that a
  // wrong expectation fails the test instead of hanging it.
  int idle_ms = 0;
  auto count_idle = [&](int ms) {
    idle_ms += ms;
    if (options.idle_limit_ms != 0 && idle_ms >= options.idle_limit_ms) {
      if (!ended) ::kill(pid, SIGKILL);
      idle_ms = INT_MIN / 2;
    }
  };
  while (out_open || err_open || (feed_fd >= 0 && !ended)) {
    const bool topping_up = feed_fd >= 0 && !paced;
    pollfd fds[3] = {{out_open ? out_fd : -1, POLLIN, 0},
                     {err_open ? err_pipe[0] : -1, POLLIN, 0},
                     {topping_up ? feed_fd : -1, POLLOUT, 0}};
    const int tick = feed_fd >= 0 && paced ? 10 : 100;
    const int ready = ::poll(fds, 3, tick);
    if (ready < 0) {
      if (errno == EINTR) continue;
      fail("poll");
    }
    if (!ended && ::waitpid(pid, &status, WNOHANG) == pid) ended = true;
    if (feed_fd >= 0 && ended) feeding_done();
    if (topping_up && fds[2].revents != 0) feed_next();
    if (feed_fd >= 0 && paced) {
      if (options.feed == Feed::line_when_waiting) {
        // Waiting again after a read has taken the last line typed.
        const long long reads = ready == 0 ? proc_number(pid, "io", "syscr:") : -1;
        if (reads > reads_when_typed && waits_in_read_of_input(pid)) {
          reads_when_typed = reads;
          feed_next();
        }
      } else {
        // A piece after its pause; a line once the program has said nothing
        // for the pause, which is when it waits for an answer.
        if (ready == 0 || options.feed == Feed::in_pieces) feed_in_ms -= tick;
        if (ready != 0 && options.feed == Feed::line_when_idle) feed_in_ms = options.pause_ms;
        if (feed_in_ms <= 0) feed_next();
      }
    }
    // The terminal stays open on our side, so its output never ends by
    // itself: the program's end ends it.
    if (kept_slave >= 0 && ended) out_open = false;
    if (ready == 0 || (topping_up && ready == 1 && fds[2].revents != 0)) {
      if (ready == 0) count_idle(tick);
      continue;
    }
    idle_ms = 0;
    char buf[65536];
    if (out_open && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      const ssize_t n = ::read(out_fd, buf, std::min(sizeof buf, options.reader_chunk));
      if (n > 0) {
        result.out.append(buf, static_cast<std::size_t>(n));
        read_since_pause += static_cast<std::size_t>(n);
        if (options.reader_pause_after != 0 && read_since_pause >= options.reader_pause_after) {
          ::usleep(static_cast<useconds_t>(options.reader_pause_ms) * 1000);
          read_since_pause = 0;
        }
        if (options.output == Sink::hung_up_terminal && result.out.size() >= options.hang_up_after) {
          hang_up();
        }
        if (options.output_reader_leaves_after != 0 &&
            result.out.size() >= options.output_reader_leaves_after) {
          ::close(out_fd);
          out_pipe[0] = -1;
          out_open = false;
        }
      } else if (!(n < 0 && errno == EINTR)) {
        out_open = false;  // EOF, or EIO once the terminal's last user is gone
      }
    }
    if (err_open && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      const ssize_t n = ::read(err_pipe[0], buf, sizeof buf);
      if (n > 0) {
        result.err.append(buf, static_cast<std::size_t>(n));
      } else if (!(n < 0 && errno == EINTR)) {
        err_open = false;
      }
    }
    if (options.signal != 0 && !signalled && !ended && result.out.size() >= options.signal_after_bytes) {
      ::kill(pid, options.signal);
      signalled = true;
    }
    // Our copy of a piped standard output would keep its end from coming.
    if (!err_open) look_at_flags(out_probe);
  }
  look_at_flags(out_probe);
  // Without standard output or error to watch, the bound on a program that
  // does not end is kept here.
  while (!ended) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) fail("waitpid");
    ::usleep(10000);
    count_idle(10);
  }
  look_at_flags(in_probe);
  if (kept_slave >= 0) {
    char buf[4096];
    ssize_t n;
    if (terminal_output && master >= 0) {
      ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
      while ((n = ::read(master, buf, sizeof buf)) > 0) result.out.append(buf, static_cast<std::size_t>(n));
    }
    // Whole lines, one a read, until none is left.
    ::fcntl(kept_slave, F_SETFL, ::fcntl(kept_slave, F_GETFL) | O_NONBLOCK);
    while ((n = ::read(kept_slave, buf, sizeof buf)) > 0) {
      result.left_in_terminal.append(buf, static_cast<std::size_t>(n));
    }
    ::close(kept_slave);
  }
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  if (master >= 0) ::close(master);
  if (out_pipe[0] >= 0) ::close(out_pipe[0]);
  if (in_pipe[1] >= 0) ::close(in_pipe[1]);
  if (err_pipe[0] >= 0) ::close(err_pipe[0]);
  if (!out_file.empty()) {
    result.out = read_file(out_file);
    ::unlink(out_file.c_str());
  }
  if (!in_file.empty()) ::unlink(in_file.c_str());
  return result;
}

}  // namespace laplace::testing
