// A whole number times a power of ten, rounded to the nearest 64-bit real.
#pragma once

#include <cstdint>

#include "console_io/decimal_text.h"

namespace laplace::console_io {

struct Binary64 {
  std::uint64_t bits;  // the magnitude's bit pattern; that of infinity with `overflow`
  bool overflow;       // beyond the 64-bit range
  bool underflow;      // below the normal 64-bit range: a subnormal or zero
};

// D x 10^E rounded to the nearest 64-bit real, ties to even, in integer
// arithmetic only; D > 0 has `count` digits (at most 24).
Binary64 decimal_to_binary(Uint128 d, int count, std::int64_t e);

}  // namespace laplace::console_io
