// Linux's side of the platform: read(2), write(2), fstat(2) and _exit(2).
#include "platform/system_platform.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/transfer.h"

namespace laplace::platform {
namespace {

// Ends the process as SIGPIPE's default action does. Reached only when the
// signal was blocked by whoever started us, since otherwise the write itself
// never returns.
[[noreturn]] void end_by_broken_pipe() {
  std::signal(SIGPIPE, SIG_DFL);
  sigset_t pipe_only;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  (void)sigprocmask(SIG_UNBLOCK, &pipe_only, nullptr);
  (void)std::raise(SIGPIPE);
  ::_exit(128 + SIGPIPE);
}

bool would_block(int error_number) { return error_number == EAGAIN || error_number == EWOULDBLOCK; }

// Waits until `fd` is ready for `events`. The descriptor's status flags are
// left as they are: they belong to everyone who shares the open file.
void wait_for(int fd, short events) {
  pollfd entry{fd, events, 0};
  while (::poll(&entry, 1, -1) < 0 && errno == EINTR) {
  }
}

// How a failed write(2) is classified by its errno.
WriteFailure classify_write_error(int error_number) {
  switch (error_number) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return WriteFailure::device_full;
    case EACCES:
    case EPERM:
      return WriteFailure::access_denied;
    default:
      return WriteFailure::other;
  }
}

}  // namespace

ReadResult SystemPlatform::read(int fd, char* buffer, std::size_t capacity) {
  const auto attempt = [&]() -> ReadAttempt {
    for (;;) {
      const ssize_t n = ::read(fd, buffer, capacity);
      if (n >= 0) return {{static_cast<std::size_t>(n), false}, false};
      if (would_block(errno)) return {{0, false}, true};
      if (errno != EINTR) return {{0, true}, false};
    }
  };
  return read_when_ready(attempt, [fd] { wait_for(fd, POLLIN); });
}

WriteResult SystemPlatform::write(int fd, const char* data, std::size_t size) {
  const auto attempt = [fd](const char* from, std::size_t count) -> WriteAttempt {
    for (;;) {
      const ssize_t n = ::write(fd, from, count);
      if (n > 0) return {static_cast<std::size_t>(n), false, WriteFailure::none};
      // A write that accepts nothing without an error would loop for ever;
      // the system does not do that for files, pipes or terminals, but it
      // counts as a failure if it ever happens.
      if (n == 0) return {0, false, WriteFailure::other};
      if (errno == EINTR) continue;
      if (would_block(errno)) return {0, true, WriteFailure::none};
      if (errno == EPIPE) end_by_broken_pipe();
      return {0, false, classify_write_error(errno)};
    }
  };
  return write_when_ready(data, size, attempt, [fd] { wait_for(fd, POLLOUT); });
}

bool SystemPlatform::is_character_device(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 && S_ISCHR(status.st_mode);
}

void SystemPlatform::do_end_process(int status) { ::_exit(status); }

Platform& system_platform() {
  // SIGPIPE keeps (or gets back) its default action, so that a reader that
  // has gone ends the program; SIGXFSZ is ignored, so that a file-size limit
  // reaches the program as a full device (EFBIG).
  std::signal(SIGPIPE, SIG_DFL);
  std::signal(SIGXFSZ, SIG_IGN);
  static constinit SystemPlatform platform;
  return platform;
}

}  // namespace laplace::platform
