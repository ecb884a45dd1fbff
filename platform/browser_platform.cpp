#include "platform/browser_platform.h"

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

ReadResult BrowserPlatform::read(int fd, char* buffer, std::size_t capacity) {
  if (fd != STANDARD_INPUT) return {0, true};
  const int count = host_read(buffer, static_cast<int>(capacity));
  return {static_cast<std::size_t>(count), false};
}

WriteResult BrowserPlatform::write(int fd, const char* data, std::size_t size) {
  if (host_write(fd, data, static_cast<int>(size)) != 0) host_pause();
  return {size, WriteFailure::none};
}

bool BrowserPlatform::is_character_device(int fd) {
  return fd == STANDARD_INPUT || fd == STANDARD_OUTPUT || fd == STANDARD_ERROR;
}

void BrowserPlatform::do_end_process(int status) { host_end(status); }

Platform& system_platform() {
  static BrowserPlatform platform;
  return platform;
}

}  // namespace laplace::platform
