/*
 * Serves reads from the scripted `input` string and records every write into `out`, `err` and the
 * `writes` log, injecting failures by call count and, when the seeds are set, short pieces and
 * not-ready answers. `read` and `write` count each call, then hand each single attempt to
 * `attempt_read` or `attempt_write` through the platform's `read_when_ready` and
 * `write_when_ready`, adding one to `waits` per wait. Each seed advances by one draw of
 * `next_random` per use, so a given seed replays the same pieces and refusals.
 */
#include "tests/support/fake_platform.h"

#include <algorithm>
#include <cstring>

namespace laplace::testing {

namespace {

// splitmix64: any seed gives a well-mixed sequence.
std::uint64_t next_random(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9e3779b97f4a7c15u);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
  return z ^ (z >> 31);
}

}  // namespace

platform::ReadResult FakePlatform::read(int fd, char* buffer, std::size_t capacity) {
  ++reads;
  if (fd != platform::STANDARD_INPUT) return {0, true};
  // `reads` is counted first, so `fail_read_number` 2 fails the second call to `read`, even if the
  // first was on another descriptor.
  if (fail_read_number != 0 && reads == fail_read_number) return {0, true};
  return platform::read_when_ready([&] { return attempt_read(buffer, capacity); }, [this] { ++waits; });
}

platform::ReadAttempt FakePlatform::attempt_read(char* buffer, std::size_t capacity) {
  // A draw divisible by 3 answers not ready and leaves `input_position` where it was.
  if (would_block_seed != 0 && next_random(would_block_seed) % 3 == 0) return {{0, false}, true};
  std::size_t n = std::min(capacity, input.size() - input_position);
  if (line_at_a_time) {
    const std::size_t lf = input.find('\n', input_position);
    // Input "ab\ncd" at position 0 with capacity 10: n = min(10, 5) = 5, lf = 2, so n = 3 and
    // "ab\n" is delivered.
    if (lf != std::string::npos) n = std::min(n, lf + 1 - input_position);
  }
  // At the end of input n is 0, and `next_piece` would return at least 1, which would read past
  // the end.
  if (piece_seed != 0 && n > 0) n = next_piece(n);
  std::memcpy(buffer, input.data() + input_position, n);
  input_position += n;
  return {{n, false}, false};
}

std::size_t FakePlatform::next_piece(std::size_t most) {
  const std::uint64_t z = next_random(piece_seed);
  // Small pieces half of the time, so that lines are split at every byte.
  const std::size_t limit = (z & 1) != 0 ? std::min<std::size_t>(most, 3) : most;
  // `most` is above 0 here, so `limit` is at least 1 and the result lies in 1..limit; an odd draw
  // with `most` 10 gives 1 to 3.
  return 1 + static_cast<std::size_t>((z >> 1) % limit);
}

platform::WriteResult FakePlatform::write(int fd, const char* data, std::size_t size) {
  if (before_write) before_write(fd, std::string_view(data, size));
  ++write_count_;
  const bool lost = error_unusable && fd == platform::STANDARD_ERROR;
  // `write_count_` counts writes to every descriptor; later writes fail only after
  // `output_failed_` has been set by an earlier failing write.
  const bool failing = (fail_write_number != 0 && write_count_ == fail_write_number) ||
                       (fail_later_writes && output_failed_ && fd == platform::STANDARD_OUTPUT);
  std::size_t reaching = size;
  if (lost) {
    reaching = 0;
  } else if (failing) {
    output_failed_ = true;
    // With `fail_write_accepts` 4 and a 10-byte write, 4 bytes are recorded and 4 is returned with
    // `fail_write_kind`.
    reaching = std::min(size, fail_write_accepts);
  }
  std::string accepted;
  (void)platform::write_when_ready(
      data, reaching,
      [&](const char* from, std::size_t count) { return attempt_write(accepted, from, count); },
      [this] { ++waits; });
  // The log holds only the bytes that got through, even for a failing write.
  writes.push_back({fd, accepted, reads});
  if (fd == platform::STANDARD_OUTPUT) out += accepted;
  if (fd == platform::STANDARD_ERROR) err += accepted;
  if (lost) return {0, platform::WriteFailure::other};
  if (failing) return {reaching, fail_write_kind};
  return {size, platform::WriteFailure::none};
}

platform::WriteAttempt FakePlatform::attempt_write(std::string& accepted, const char* data,
                                                   std::size_t size) {
  std::size_t count = size;
  if (would_block_seed != 0) {
    const std::uint64_t z = next_random(would_block_seed);
    if (z % 3 == 0) return {0, true, platform::WriteFailure::none};
    // With the seed set, each attempt takes between 1 and `size` bytes, leaving the rest for a
    // later attempt.
    count = 1 + static_cast<std::size_t>((z >> 2) % size);
  }
  accepted.append(data, count);
  return {count, false, platform::WriteFailure::none};
}

bool FakePlatform::is_character_device(int fd) {
  if (fd == platform::STANDARD_INPUT) return input_is_character_device;
  if (fd == platform::STANDARD_OUTPUT) return output_is_character_device;
  return false;
}

}  // namespace laplace::testing
