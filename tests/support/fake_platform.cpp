#include "tests/support/fake_platform.h"

#include <algorithm>
#include <cstring>

namespace laplace::testing {

platform::ReadResult FakePlatform::read(int fd, char* buffer, std::size_t capacity) {
  ++reads;
  if (fd != platform::STANDARD_INPUT) return {0, true};
  if (fail_read_number != 0 && reads == fail_read_number) return {0, true};
  std::size_t n = std::min(capacity, input.size() - input_position);
  if (line_at_a_time) {
    const std::size_t lf = input.find('\n', input_position);
    if (lf != std::string::npos) n = std::min(n, lf + 1 - input_position);
  }
  if (piece_seed != 0 && n > 0) n = next_piece(n);
  std::memcpy(buffer, input.data() + input_position, n);
  input_position += n;
  return {n, false};
}

std::size_t FakePlatform::next_piece(std::size_t most) {
  // splitmix64: any seed gives a well-mixed sequence.
  std::uint64_t z = (piece_seed += 0x9e3779b97f4a7c15u);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
  z ^= z >> 31;
  // Small pieces half of the time, so that lines are split at every byte.
  const std::size_t limit = (z & 1) != 0 ? std::min<std::size_t>(most, 3) : most;
  return 1 + static_cast<std::size_t>((z >> 1) % limit);
}

platform::WriteResult FakePlatform::write(int fd, const char* data, std::size_t size) {
  if (before_write) before_write(fd, std::string_view(data, size));
  ++write_count_;
  const bool failing = (fail_write_number != 0 && write_count_ == fail_write_number) ||
                       (fail_later_writes && output_failed_ && fd == platform::STANDARD_OUTPUT);
  std::size_t accepted = size;
  if (failing) {
    output_failed_ = true;
    accepted = std::min(size, fail_write_accepts);
  }
  writes.push_back({fd, std::string(data, accepted), reads});
  if (fd == platform::STANDARD_OUTPUT) out.append(data, accepted);
  if (fd == platform::STANDARD_ERROR) err.append(data, accepted);
  if (failing) return {accepted, fail_write_kind};
  return {size, platform::WriteFailure::none};
}

bool FakePlatform::is_character_device(int fd) {
  if (fd == platform::STANDARD_INPUT) return input_is_character_device;
  if (fd == platform::STANDARD_OUTPUT) return output_is_character_device;
  return false;
}

}  // namespace laplace::testing
