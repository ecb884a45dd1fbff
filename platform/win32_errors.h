// What the Windows half makes of the error codes of ReadFile and WriteFile on
// the standard handles. Pure functions of the code, kept apart from
// <windows.h> so that they can be checked on any system; win32_platform.cpp
// checks the codes against the system's own names.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace laplace::platform::win32 {

// The system error codes that the classification names (winerror.h).
inline constexpr std::uint32_t CODE_ACCESS_DENIED = 5;
inline constexpr std::uint32_t CODE_INVALID_HANDLE = 6;
inline constexpr std::uint32_t CODE_NOT_READY = 21;  // Wine's word for a terminal that hung up
inline constexpr std::uint32_t CODE_LOCK_VIOLATION = 33;
inline constexpr std::uint32_t CODE_HANDLE_EOF = 38;
inline constexpr std::uint32_t CODE_HANDLE_DISK_FULL = 39;
inline constexpr std::uint32_t CODE_BROKEN_PIPE = 109;
inline constexpr std::uint32_t CODE_DISK_FULL = 112;
inline constexpr std::uint32_t CODE_NO_DATA = 232;
inline constexpr std::uint32_t CODE_PIPE_NOT_CONNECTED = 233;
inline constexpr std::uint32_t CODE_OPERATION_ABORTED = 995;

// What a failed WriteFile means to the program: the reader of a pipe has
// gone (the process ends as a filter does), a write cut short to make again,
// or a failure of the class the callers see.
enum class WriteErrorClass { failure, reader_gone, retry };

struct ClassifiedWriteError {
  WriteErrorClass what;
  WriteFailure failure;  // for a failure: the class the callers see
};

constexpr ClassifiedWriteError classify_write_error(std::uint32_t error_code) {
  switch (error_code) {
    case CODE_BROKEN_PIPE:         // the reader has closed its end
    case CODE_NO_DATA:             // the pipe is being closed
    case CODE_PIPE_NOT_CONNECTED:  // no process at the other end (Wine's word for it)
      return {WriteErrorClass::reader_gone, WriteFailure::other};
    case CODE_OPERATION_ABORTED:
      return {WriteErrorClass::retry, WriteFailure::none};
    case CODE_DISK_FULL:
    case CODE_HANDLE_DISK_FULL:
      return {WriteErrorClass::failure, WriteFailure::device_full};
    case CODE_ACCESS_DENIED:
    case CODE_LOCK_VIOLATION:
      return {WriteErrorClass::failure, WriteFailure::access_denied};
    default:  // an invalid or closed handle, a device gone: the output is unusable
      return {WriteErrorClass::failure, WriteFailure::other};
  }
}

// What a failed ReadFile means: the end of the input (the writer of a pipe
// has closed it), a read to make again (a console read cut short by Ctrl-C,
// whose default action is ending the process meanwhile), no bytes yet from a
// pipe in no-wait mode, or a failure.
enum class ReadErrorClass { end_of_input, retry, would_block, failure };

constexpr ReadErrorClass classify_read_error(std::uint32_t error_code) {
  switch (error_code) {
    case CODE_BROKEN_PIPE:  // every writer of the pipe has closed it
    case CODE_HANDLE_EOF:
      return ReadErrorClass::end_of_input;
    case CODE_OPERATION_ABORTED:
      return ReadErrorClass::retry;
    case CODE_NO_DATA:
      return ReadErrorClass::would_block;
    default:
      return ReadErrorClass::failure;
  }
}

}  // namespace laplace::platform::win32
