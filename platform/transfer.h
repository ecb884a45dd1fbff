// How a transfer goes on when a standard handle is not ready: a descriptor
// that another program left non-blocking answers "not now" instead of
// waiting, and a write may take only part of its bytes. Both systems' halves
// (and the tests' fake platform) follow these rules, so the bytes and the
// status of a run never depend on the timing of the other end.
#pragma once

#include <cstddef>

#include "platform/platform.h"

namespace laplace::platform {

// One attempt to write, as the system answered it. An attempt that accepts
// nothing either would block or fails; it never does neither.
struct WriteAttempt {
  std::size_t count;     // bytes accepted
  bool would_block;      // none accepted: the handle cannot take more yet
  WriteFailure failure;  // none unless the write failed
};

// One attempt to read.
struct ReadAttempt {
  ReadResult result;
  bool would_block;  // no bytes yet, and no end of input either
};

// Writes all `size` bytes through `attempt(data, size) -> WriteAttempt`: a
// partial write goes on with the rest, and `wait_until_writable()` is called
// whenever the handle would block. Returns at the first failure.
template <typename Attempt, typename Wait>
WriteResult write_when_ready(const char* data, std::size_t size, Attempt attempt,
                             Wait wait_until_writable) {
  std::size_t done = 0;
  while (done < size) {
    const WriteAttempt a = attempt(data + done, size - done);
    done += a.count;
    if (a.failure != WriteFailure::none) return {done, a.failure};
    if (a.would_block) wait_until_writable();
  }
  return {done, WriteFailure::none};
}

// Reads through `attempt() -> ReadAttempt`, calling `wait_until_readable()`
// each time the handle would block.
template <typename Attempt, typename Wait>
ReadResult read_when_ready(Attempt attempt, Wait wait_until_readable) {
  for (;;) {
    const ReadAttempt a = attempt();
    if (!a.would_block) return a.result;
    wait_until_readable();
  }
}

}  // namespace laplace::platform
