// Windows's side of the platform: ReadFile and WriteFile on the standard
// handles, GetFileType and ExitProcess. The handles are used as they are,
// without the C run-time's descriptors, so no byte is ever translated.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace laplace::platform {

// The status of a process that wrote to a pipe whose reader had gone: the
// status a POSIX shell shows for a filter ended by SIGPIPE (128 + 13), so that
// scripts see the same number on both systems.
inline constexpr int BROKEN_PIPE_STATUS = 141;

// What a failed WriteFile means to the program, by GetLastError's code.
enum class WriteErrorClass { failure, reader_gone };

struct ClassifiedWriteError {
  WriteErrorClass what;
  WriteFailure failure;  // for a failure: the class the callers see
};

ClassifiedWriteError classify_write_error(std::uint32_t error_code);

// What a failed ReadFile means: the end of the input (the writer of a pipe
// has closed it), a read to try again (a console read cut short by Ctrl-C,
// whose default action is ending the process meanwhile), or a failure.
enum class ReadErrorClass { end_of_input, retry, failure };

ReadErrorClass classify_read_error(std::uint32_t error_code);

class Win32Platform final : public Platform {
 public:
  ReadResult read(int fd, char* buffer, std::size_t capacity) override;
  WriteResult write(int fd, const char* data, std::size_t size) override;
  bool is_character_device(int fd) override;

 protected:
  void do_end_process(int status) override;
};

}  // namespace laplace::platform
