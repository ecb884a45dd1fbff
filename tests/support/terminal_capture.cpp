#include "tests/support/terminal_capture.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace laplace::testing {
namespace {

[[noreturn]] void fail(const char* what) { throw std::runtime_error(std::string(what) + ": " + std::strerror(errno)); }

std::string whole_file(const std::string& path) {
  std::string data;
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return data;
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

// The terminal's side of the session: what it shows, and the keys typed in.
class Terminal {
 public:
  Terminal(int master, pid_t child, int idle_limit_ms) : master_(master), child_(child), idle_limit_ms_(idle_limit_ms) {}

  // Shows what arrives for up to `ms`; false once `script` has gone.
  bool show(int ms) {
    for (;;) {
      if (open_) {
        pollfd p{master_, POLLIN, 0};
        const int ready = ::poll(&p, 1, ms);
        if (ready < 0 && errno != EINTR) fail("poll");
        if (ready > 0) {
          char buf[65536];
          const ssize_t n = ::read(master_, buf, sizeof buf);
          if (n > 0) {
            screen.append(buf, static_cast<std::size_t>(n));
            ms = 0;  // more may be waiting: take it without waiting
            continue;
          }
          if (!(n < 0 && errno == EINTR)) open_ = false;  // EIO: the last user of the terminal is gone
        }
      } else if (ms > 0) {
        ::usleep(static_cast<useconds_t>(ms) * 1000);
      }
      return open_;
    }
  }

  // Waits until `text` shows after the place of the last text seen.
  bool wait_for(const std::string& text) {
    int idle = 0;
    for (;;) {
      const std::size_t at = screen.find(text, seen_);
      if (at != std::string::npos) {
        seen_ = at + text.size();
        return true;
      }
      const std::size_t before = screen.size();
      if (!show(10) && screen.find(text, seen_) == std::string::npos) return false;
      idle = screen.size() == before ? idle + 10 : 0;
      if (idle >= idle_limit_ms_) return false;
    }
  }

  void type(char key) {
    for (;;) {
      const ssize_t n = ::write(master_, &key, 1);
      if (n == 1) return;
      if (n < 0 && errno == EINTR) continue;
      fail("write to the terminal");
    }
  }

  // Shows everything until `script` ends; false if it had to be stopped.
  bool until_the_end() {
    int idle = 0;
    while (open_) {
      const std::size_t before = screen.size();
      show(20);
      idle = screen.size() == before ? idle + 20 : 0;
      if (idle >= idle_limit_ms_) {
        ::kill(child_, SIGKILL);
        return false;
      }
    }
    return true;
  }

  std::string screen;

 private:
  int master_;
  pid_t child_;
  int idle_limit_ms_;
  bool open_ = true;
  std::size_t seen_ = 0;
};

}  // namespace

TerminalCapture capture_with_script(const std::string& command, const std::string& path,
                                    const std::vector<TypingStep>& steps, std::uint64_t seed, int idle_limit_ms) {
  int master = -1, slave = -1;
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 80;
  // The kernel's own first mode of a terminal: the usual one.
  if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) fail("openpty");
  ::unlink(path.c_str());
  const pid_t pid = ::fork();
  if (pid < 0) fail("fork");
  if (pid == 0) {
    ::setsid();
    ::ioctl(slave, TIOCSCTTY, 0);
    ::dup2(slave, 0);
    ::dup2(slave, 1);
    ::dup2(slave, 2);
    ::closefrom(3);
    ::signal(SIGPIPE, SIG_DFL);
    ::setenv("SHELL", "/bin/sh", 1);
    ::setenv("TERM", "xterm", 1);
    ::execlp("script", "script", "-q", "-c", command.c_str(), path.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(slave);

  TerminalCapture result;
  Terminal t(master, pid, idle_limit_ms);
  std::uint64_t state = seed;
  auto pause_us = [&state](unsigned most) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return static_cast<unsigned>((state >> 33) % most);
  };
  // Nothing is typed before `script` has the terminal in its own mode and
  // the program has started: its first output shows both.
  if (!t.wait_for("THIS PROGRAM")) result.problem = "the program's title never showed";
  for (const TypingStep& step : steps) {
    if (!result.problem.empty()) break;
    for (const std::string& text : step.wait_for) {
      if (!t.wait_for(text)) {
        result.problem = "waited in vain for \"" + text + "\"";
        break;
      }
    }
    if (!result.problem.empty()) break;
    if (!step.wait_for.empty()) t.show(static_cast<int>(pause_us(4)));  // the time to see the prompt
    for (const char key : step.keys) {
      t.type(key);
      // A pause after each key, the terminal showing what comes meanwhile.
      const unsigned us = 300 + pause_us(2500);
      t.show(static_cast<int>(us / 1000));
      ::usleep(us % 1000);
    }
  }
  if (!t.until_the_end() && result.problem.empty()) result.problem = "script did not end";
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  ::close(master);
  if (result.problem.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
    result.problem = "script failed with status " + std::to_string(status);
  }
  result.screen = std::move(t.screen);
  result.file = whole_file(path);
  return result;
}

}  // namespace laplace::testing
