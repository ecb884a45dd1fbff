#include "platform/posix_platform.h"

#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace

ReadResult PosixPlatform::read(int fd, char* buffer, std::size_t capacity) {
  for (;;) {
    const ssize_t n = ::read(fd, buffer, capacity);
    if (n >= 0) return {static_cast<std::size_t>(n), false};
    if (errno != EINTR) return {0, true};
  }
}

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

WriteResult PosixPlatform::write(int fd, const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EPIPE) {
      end_by_broken_pipe();
    } else {
      // A write that accepts nothing without an error would loop for ever;
      // the system does not do that for regular files, pipes or terminals,
      // but treat it as a failure of no known class if it ever happens.
      return {done, n < 0 ? classify_write_error(errno) : WriteFailure::other};
    }
  }
  return {done, WriteFailure::none};
}

bool PosixPlatform::is_character_device(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 && S_ISCHR(status.st_mode);
}

void PosixPlatform::do_end_process(int status) { ::_exit(status); }

Platform& system_platform() {
  // SIGPIPE keeps (or gets back) its default action, so that a reader that
  // has gone ends the program; SIGXFSZ is ignored, so that a file-size limit
  // reaches the program as a full device (EFBIG).
  std::signal(SIGPIPE, SIG_DFL);
  std::signal(SIGXFSZ, SIG_IGN);
  static constinit PosixPlatform platform;
  return platform;
}

}  // namespace laplace::platform
