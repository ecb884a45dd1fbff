// The powers of five that fit in a 64-bit word, 5^0 to 5^27: the one table of
// the exact conversions. A larger power is a product of these.
#pragma once

#include <array>
#include <cstdint>

namespace laplace::numbers {

// 5^27 < 2^63 < 5^28.
inline constexpr int MAX_POWER_OF_FIVE_64 = 27;

inline constexpr std::array<std::uint64_t, MAX_POWER_OF_FIVE_64 + 1> POWERS_OF_FIVE = [] {
  std::array<std::uint64_t, MAX_POWER_OF_FIVE_64 + 1> p{};
  p[0] = 1;
  for (std::size_t k = 1; k < p.size(); ++k) p[k] = p[k - 1] * 5u;
  return p;
}();
// Every 5^k with k <= 27 is at most 5^27 < 2^63, so no product wrapped; the
// last entry is 5^27 to the digit, and 5^28 would not fit.
static_assert(POWERS_OF_FIVE[MAX_POWER_OF_FIVE_64] == 7'450'580'596'923'828'125u);
static_assert(POWERS_OF_FIVE[MAX_POWER_OF_FIVE_64] < std::uint64_t{1} << 63);
static_assert(POWERS_OF_FIVE[MAX_POWER_OF_FIVE_64] > UINT64_MAX / 5u);  // 5^28 needs more than 64 bits

}  // namespace laplace::numbers
