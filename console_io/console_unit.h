// One console connection and the fixed sizes of console records.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace laplace::console_io {

inline constexpr int RECORD_BUFFER_SIZE = 132;
inline constexpr int RECORD_COLUMNS = 79;
inline constexpr int INTEGER_FIELD_WIDTH = 11;
inline constexpr int REAL_FIELD_WIDTH = 15;
inline constexpr char UNIT_NAME[] = "CON";

// Every member starts as zero: no line open, an empty record.
struct ConsoleUnit {
  // The last record written through this connection has no line end yet.
  bool line_open = false;
  // The record being read or laid out; an input record shorter than the
  // buffer gets its missing LF inside it.
  std::array<char, RECORD_BUFFER_SIZE> buffer{};
  std::int32_t position = 0;  // next byte of the input record to take
  std::int32_t end = 0;       // one past the input record's last byte

  bool record_used_up() const { return position >= end; }
  char take() { return buffer[static_cast<std::size_t>(position++)]; }
  // Gives back the byte last taken: the next take delivers it again.
  void untake() { --position; }
  void drop_record() {
    position = 0;
    end = 0;
  }
};

}  // namespace laplace::console_io
