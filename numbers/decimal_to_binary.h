// A whole number times a power of ten, rounded to the nearest 64-bit real.
#pragma once

#include <cstdint>

#include "numbers/exact_arithmetic.h"

namespace laplace::numbers {

// D x 10^E rounded to the nearest 64-bit real, ties to even, in integer
// arithmetic only; D > 0 has `count` digits (at most 24).
RoundedReal decimal_to_binary(Uint128 d, int count, std::int64_t e);

}  // namespace laplace::numbers
