// A real text read into a whole number of decimal digits and a power of ten.
#pragma once

#include <cstddef>
#include <cstdint>

#include "numbers/uint128.h"

namespace laplace::numbers {


inline constexpr int MAX_SIGNIFICANT_DIGITS = 24;  // digits after these take no part
inline constexpr int EXPONENT_CAP = 5200;          // larger exponent magnitudes count as 5201

// The number at the start of a text: (-1)^negative x digits x 10^exponent.
struct DecimalText {
  Uint128 digits;    // D: the first 24 significant digits (trailing zeros kept), below 10^24 < 2^80
  int count;         // significant digits in D: 10^(count-1) <= D < 10^count; 0 when D = 0
  std::int64_t exponent;  // E: the exponent part (capped) plus the place of D's last digit
  bool negative;
  bool no_number;    // no mantissa: nothing of the text was taken
  bool text_left;    // bytes remain after the number
};

// Reads blanks, a sign, a mantissa and an exponent from the `length` bytes at
// `text`, and no byte beyond them.
DecimalText read_decimal_text(const char* text, std::size_t length);

}  // namespace laplace::numbers
