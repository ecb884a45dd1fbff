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
#include "platform/system_platform.h"

#include <emscripten.h>

namespace laplace::platform {
namespace {

// The host's read, awaited: the program's stack is saved while the page runs
// and restored when the user's line arrives.
EM_ASYNC_JS(int, host_read, (char* buffer, int capacity), {
  const bytes = await Module['laplaceHost'].read(capacity);
  const count = Math.min(bytes.length, capacity);
  HEAPU8.set(bytes.subarray(0, count), buffer);
  return count;
});

EM_JS(int, host_write, (int fd, const char* data, int size), {
  return Module['laplaceHost'].write(fd, HEAPU8.subarray(data, data + size)) ? 1 : 0;
});

EM_ASYNC_JS(void, host_pause, (), {
  await Module['laplaceHost'].pause();
});

// Tells the host and then waits for ever: the program's stack stays saved and
// no further instruction of the program runs.
EM_ASYNC_JS(void, host_end, (int status), {
  Module['laplaceHost'].end(status);
  await new Promise(() => {});
});

}  // namespace

ReadResult SystemPlatform::read(int fd, char* buffer, std::size_t capacity) {
  if (fd != STANDARD_INPUT) return {0, true};
  const int count = host_read(buffer, static_cast<int>(capacity));
  return {static_cast<std::size_t>(count), false};
}

WriteResult SystemPlatform::write(int fd, const char* data, std::size_t size) {
  if (host_write(fd, data, static_cast<int>(size)) != 0) host_pause();
  return {size, WriteFailure::none};
}

bool SystemPlatform::is_character_device(int fd) {
  return fd == STANDARD_INPUT || fd == STANDARD_OUTPUT || fd == STANDARD_ERROR;
}

void SystemPlatform::do_end_process(int status) { host_end(status); }

Platform& system_platform() {
  static SystemPlatform platform;
  return platform;
}

}  // namespace laplace::platform
