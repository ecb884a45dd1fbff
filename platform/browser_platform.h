// The browser's side of the platform, for the program built to WebAssembly.
// The page (or any other JavaScript host) hands the program's module an
// object `laplaceHost` with four functions:
//
//   read(capacity)      -> a promise of a Uint8Array of at most `capacity`
//                          bytes: the rest of the user's current line, as a
//                          terminal delivers it; an empty array is the end of
//                          the input
//   write(fd, bytes)    -> true when the program should give the host a turn
//                          (the bytes are a view into the program's memory,
//                          valid only during the call)
//   pause()             -> a promise that settles once the host has had its
//                          turn
//   end(status)         -> the program has ended with `status`
//
// Standard input and standard output are one console: both count as
// character devices. A host that wants the program to stop (as Ctrl-C does)
// leaves the promise of read or pause unsettled; nothing runs after that.
#pragma once

#include "platform/platform.h"

namespace laplace::platform {

class BrowserPlatform final : public Platform {
 public:
  ReadResult read(int fd, char* buffer, std::size_t capacity) override;
  WriteResult write(int fd, const char* data, std::size_t size) override;
  bool is_character_device(int fd) override;

 protected:
  void do_end_process(int status) override;
};

}  // namespace laplace::platform
