// The platform of the system the program is built for. Each build compiles
// one definition of it: posix_platform.cpp (Linux), win32_platform.cpp
// (Windows) or browser_platform.cpp (WebAssembly in a page).
#pragma once

#include "platform/platform.h"

namespace laplace::platform {

class SystemPlatform final : public Platform {
 public:
  ReadResult read(int fd, char* buffer, std::size_t capacity) override;
  WriteResult write(int fd, const char* data, std::size_t size) override;
  bool is_character_device(int fd) override;

 protected:
  void do_end_process(int status) override;
};

// The one SystemPlatform, with the process set up for the program (signals,
// handle modes); called once, at the start.
Platform& system_platform();

}  // namespace laplace::platform
