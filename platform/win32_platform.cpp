#include "platform/win32_platform.h"

#include <windows.h>

#include <limits>

namespace laplace::platform {
namespace {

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

}  // namespace

ClassifiedWriteError classify_write_error(std::uint32_t error_code) {
  switch (error_code) {
    case ERROR_BROKEN_PIPE:          // the reader has closed its end
    case ERROR_NO_DATA:              // the pipe is being closed
    case ERROR_PIPE_NOT_CONNECTED:   // no process at the other end (Wine's word for it)
      return {WriteErrorClass::reader_gone, WriteFailure::other};
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return {WriteErrorClass::failure, WriteFailure::device_full};
    case ERROR_ACCESS_DENIED:
    case ERROR_LOCK_VIOLATION:
      return {WriteErrorClass::failure, WriteFailure::access_denied};
    default:
      return {WriteErrorClass::failure, WriteFailure::other};
  }
}

ReadErrorClass classify_read_error(std::uint32_t error_code) {
  switch (error_code) {
    case ERROR_BROKEN_PIPE:  // every writer of the pipe has closed it
    case ERROR_HANDLE_EOF:
      return ReadErrorClass::end_of_input;
    case ERROR_OPERATION_ABORTED:
      return ReadErrorClass::retry;
    default:
      return ReadErrorClass::failure;
  }
}

ReadResult Win32Platform::read(int fd, char* buffer, std::size_t capacity) {
  const HANDLE handle = standard_handle(fd);
  for (;;) {
    DWORD count = 0;
    ::SetLastError(ERROR_SUCCESS);
    if (::ReadFile(handle, buffer, transfer_size(capacity), &count, nullptr)) {
      // A console read that Ctrl-C cuts short returns nothing, marked as
      // aborted; the default action of Ctrl-C ends the process from another
      // thread, and until it does the read is simply made again.
      if (count == 0 && ::GetLastError() == ERROR_OPERATION_ABORTED) continue;
      return {count, false};
    }
    switch (classify_read_error(::GetLastError())) {
      case ReadErrorClass::end_of_input: return {0, false};
      case ReadErrorClass::retry: continue;
      case ReadErrorClass::failure: return {0, true};
    }
  }
}

WriteResult Win32Platform::write(int fd, const char* data, std::size_t size) {
  const HANDLE handle = standard_handle(fd);
  std::size_t done = 0;
  while (done < size) {
    DWORD count = 0;
    if (::WriteFile(handle, data + done, transfer_size(size - done), &count, nullptr)) {
      if (count == 0) return {done, WriteFailure::other};  // no progress: give up
      done += count;
      continue;
    }
    const ClassifiedWriteError error = classify_write_error(::GetLastError());
    if (error.what == WriteErrorClass::reader_gone) ::ExitProcess(BROKEN_PIPE_STATUS);
    return {done, error.failure};
  }
  return {done, WriteFailure::none};
}

bool Win32Platform::is_character_device(int fd) {
  // Consoles, NUL and serial lines; files are FILE_TYPE_DISK, pipes and
  // sockets FILE_TYPE_PIPE, a missing handle FILE_TYPE_UNKNOWN.
  return ::GetFileType(standard_handle(fd)) == FILE_TYPE_CHAR;
}

void Win32Platform::do_end_process(int status) { ::ExitProcess(static_cast<UINT>(status)); }

Platform& system_platform() {
  static Win32Platform platform;
  return platform;
}

}  // namespace laplace::platform
