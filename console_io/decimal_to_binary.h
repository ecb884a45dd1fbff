// A whole number times a power of ten, rounded to the nearest 64-bit real.
#pragma once

#include <cstdint>

#include "console_io/exact_arithmetic.h"

namespace laplace::console_io {

// D x 10^E rounded to the nearest 64-bit real, ties to even, in integer
// arithmetic only; D > 0 has `count` digits (at most 24).
RoundedReal decimal_to_binary(Uint128 d, int count, std::int64_t e);

}  // namespace laplace::console_io
