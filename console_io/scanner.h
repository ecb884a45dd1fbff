// The free-format scanner: one value per receiving variable, separated by
// blanks, commas or a slash, with repeat counts, null values, quoted and
// parenthesized values.
#pragma once

#include <array>
#include <cstdint>

#include "console_io/input_result.h"

namespace laplace::console_io {

struct ConsoleIo;

inline constexpr int VALUE_TEXT_SIZE = 260;

enum class ScanMode : std::uint8_t { plain, parenthesized, quoted };

// Every member starts as zero; an input statement sets what it reads.
struct ScanState {
  char last_separator = '\0';
  std::uint32_t repeat_remaining = 0;
  bool ended_by_record_end = false;
  ScanMode mode = ScanMode::plain;
  char quote_char = '\0';
  std::array<char, VALUE_TEXT_SIZE> value_text{};
  // Characters of the value; for a quoted value, characters stored so far.
  // It stops counting one past the value text, which marks a value too long
  // to be a number.
  std::int32_t value_length = 0;
};

enum class ReceiverKind : std::uint8_t { integer32, real32, text };

struct Receiver {
  ReceiverKind kind;
  void* address;
  std::int32_t length;  // bytes of a text variable
};

// Scans one value for `receiver` and assigns it (or reuses a repeated one);
// refused when the value or the input is in error.
InputResult scan_value(ConsoleIo& io, const Receiver& receiver);

}  // namespace laplace::console_io
