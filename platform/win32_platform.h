// Windows's side of the platform: ReadFile and WriteFile on the standard
// handles, GetFileType and ExitProcess. The handles are used as they are,
// without the C run-time's descriptors, so no byte is ever translated.
#pragma once

#include "platform/platform.h"

namespace laplace::platform {

// The status of a process that wrote to a pipe whose reader had gone: the
// status a POSIX shell shows for a filter ended by SIGPIPE (128 + 13), so that
// scripts see the same number on both systems.
inline constexpr int BROKEN_PIPE_STATUS = 141;

class Win32Platform final : public Platform {
 public:
  ReadResult read(int fd, char* buffer, std::size_t capacity) override;
  WriteResult write(int fd, const char* data, std::size_t size) override;
  bool is_character_device(int fd) override;

 protected:
  void do_end_process(int status) override;
};

}  // namespace laplace::platform
