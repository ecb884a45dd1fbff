// Windows's side of the platform: ReadFile and WriteFile on the standard
// handles, GetFileType and ExitProcess. The handles are used as they are,
// without the C run-time's descriptors, so no byte is ever translated.
#include "platform/system_platform.h"

#include <windows.h>

#include <limits>

#include "platform/transfer.h"
#include "platform/win32_errors.h"

namespace laplace::platform {

static_assert(win32::CODE_ACCESS_DENIED == ERROR_ACCESS_DENIED && win32::CODE_INVALID_HANDLE == ERROR_INVALID_HANDLE &&
              win32::CODE_NOT_READY == ERROR_NOT_READY && win32::CODE_LOCK_VIOLATION == ERROR_LOCK_VIOLATION &&
              win32::CODE_HANDLE_EOF == ERROR_HANDLE_EOF && win32::CODE_HANDLE_DISK_FULL == ERROR_HANDLE_DISK_FULL &&
              win32::CODE_BROKEN_PIPE == ERROR_BROKEN_PIPE && win32::CODE_DISK_FULL == ERROR_DISK_FULL &&
              win32::CODE_NO_DATA == ERROR_NO_DATA && win32::CODE_PIPE_NOT_CONNECTED == ERROR_PIPE_NOT_CONNECTED &&
              win32::CODE_OPERATION_ABORTED == ERROR_OPERATION_ABORTED);

namespace {

// The status of a process that wrote to a pipe whose reader had gone: the
// status a POSIX shell shows for a filter ended by SIGPIPE (128 + 13), so that
// scripts see the same number on both systems.
constexpr UINT BROKEN_PIPE_STATUS = 141;

HANDLE standard_handle(int fd) {
  switch (fd) {
    case STANDARD_INPUT: return ::GetStdHandle(STD_INPUT_HANDLE);
    case STANDARD_OUTPUT: return ::GetStdHandle(STD_OUTPUT_HANDLE);
    case STANDARD_ERROR: return ::GetStdHandle(STD_ERROR_HANDLE);
    default: return INVALID_HANDLE_VALUE;
  }
}

// The most one ReadFile or WriteFile call is asked to move.
DWORD transfer_size(std::size_t size) {
  constexpr std::size_t MOST = std::numeric_limits<DWORD>::max() / 2;
  return static_cast<DWORD>(size < MOST ? size : MOST);
}

// A handle that is not ready has no readiness to wait on (an anonymous pipe
// in no-wait mode): it is tried again after a moment.
void wait_a_moment() { ::Sleep(1); }

}  // namespace

ReadResult SystemPlatform::read(int fd, char* buffer, std::size_t capacity) {
  const HANDLE handle = standard_handle(fd);
  const auto attempt = [&]() -> ReadAttempt {
    for (;;) {
      DWORD count = 0;
      ::SetLastError(ERROR_SUCCESS);
      if (::ReadFile(handle, buffer, transfer_size(capacity), &count, nullptr)) {
        // A console read that Ctrl-C cuts short returns nothing, marked as
        // aborted; the default action of Ctrl-C ends the process from another
        // thread, and until it does the read is simply made again.
        if (count == 0 && ::GetLastError() == ERROR_OPERATION_ABORTED) continue;
        return {{count, false}, false};
      }
      const win32::ReadErrorClass error = win32::classify_read_error(::GetLastError());
      if (error == win32::ReadErrorClass::retry) continue;
      if (error == win32::ReadErrorClass::would_block) return {{0, false}, true};
      return {{0, error == win32::ReadErrorClass::failure}, false};
    }
  };
  return read_when_ready(attempt, wait_a_moment);
}

WriteResult SystemPlatform::write(int fd, const char* data, std::size_t size) {
  const HANDLE handle = standard_handle(fd);
  const auto attempt = [handle](const char* from, std::size_t count) -> WriteAttempt {
    for (;;) {
      DWORD written = 0;
      // A pipe in no-wait mode that is full takes nothing and says so by the count.
      if (::WriteFile(handle, from, transfer_size(count), &written, nullptr)) {
        return {written, written == 0, WriteFailure::none};
      }
      const win32::ClassifiedWriteError error = win32::classify_write_error(::GetLastError());
      if (error.what == win32::WriteErrorClass::reader_gone) ::ExitProcess(BROKEN_PIPE_STATUS);
      if (error.what == win32::WriteErrorClass::failure) return {written, false, error.failure};
      if (written > 0) return {written, false, WriteFailure::none};
    }
  };
  return write_when_ready(data, size, attempt, wait_a_moment);
}

bool SystemPlatform::is_character_device(int fd) {
  // Consoles, NUL and serial lines; files are FILE_TYPE_DISK, pipes and
  // sockets FILE_TYPE_PIPE, a missing handle FILE_TYPE_UNKNOWN.
  return ::GetFileType(standard_handle(fd)) == FILE_TYPE_CHAR;
}

void SystemPlatform::do_end_process(int status) { ::ExitProcess(static_cast<UINT>(status)); }

Platform& system_platform() {
  static SystemPlatform platform;
  return platform;
}

}  // namespace laplace::platform
