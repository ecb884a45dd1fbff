// The exact-arithmetic kit: rounding a significand to the nearest real of a
// format (ties to even, the sticky flag, subnormals, the carry into the
// exponent, overflow) for both formats, against the processor's own
// conversion of the same value; and the multi-word integer at its word
// boundaries, against 128-bit arithmetic.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "numbers/exact_arithmetic.h"

namespace laplace::numbers {
namespace {

// (m + sticky / 2) x 2^(exponent - 63) as the processor rounds it. A value
// strictly between m and m + 1 lies on the same side of every halfway point
// as m | 1 does: the halfway points are even multiples of m's last bit, since
// the rounding keeps at most 53 of its 64 bits. m and its exponent fit a long
// double exactly (it has 64 bits of precision or more on every target); the
// one conversion to the format rounds to nearest, ties to even.
static_assert(std::numeric_limits<long double>::digits >= 64);
std::uint64_t reference(std::uint64_t m, int exponent, bool sticky, const FloatFormat& format) {
  const long double x = std::ldexp(static_cast<long double>(sticky ? (m | 1) : m), exponent - 63);
  if (format.precision == 24) return std::bit_cast<std::uint32_t>(static_cast<float>(x));
  return std::bit_cast<std::uint64_t>(static_cast<double>(x));
}

TEST(RoundToNearestEven, TiesStickyCarryAndSubnormals) {
  struct Case {
    std::uint64_t m;
    int exponent;
    bool sticky;
    const FloatFormat* format;
    std::uint64_t bits;
  };
  for (const Case& c : {
           // Halfway between 1 and its successor: to even (1); with the sticky flag, up.
           Case{0x8000000000000400ULL, 0, false, &BINARY64, 0x3FF0000000000000ULL},
           Case{0x8000000000000400ULL, 0, true, &BINARY64, 0x3FF0000000000001ULL},
           // Halfway above an odd significand: up to even.
           Case{0x8000000000000C00ULL, 0, false, &BINARY64, 0x3FF0000000000002ULL},
           Case{0x8000000000000BFFULL, 0, true, &BINARY64, 0x3FF0000000000001ULL},
           // All ones round up into the next binade: the carry moves into the exponent.
           Case{0xFFFFFFFFFFFFFFFFULL, 0, false, &BINARY64, 0x4000000000000000ULL},
           Case{0xFFFFFF8000000000ULL, 0, false, &BINARY32, 0x40000000ULL},
           Case{0xFFFFFF7FFFFFFFFFULL, 0, true, &BINARY32, 0x3FFFFFFFULL},
           // Largest finite, and the carry past it into infinity.
           Case{0xFFFFFFFFFFFFF800ULL, 1023, false, &BINARY64, 0x7FEFFFFFFFFFFFFFULL},
           Case{0xFFFFFFFFFFFFFC00ULL, 1023, false, &BINARY64, 0x7FF0000000000000ULL},
           Case{0xFFFFFF7FFFFFFFFFULL, 127, false, &BINARY32, 0x7F7FFFFFULL},
           Case{0xFFFFFF8000000000ULL, 127, false, &BINARY32, 0x7F800000ULL},
           // Subnormals: the least, half of it (to even, zero), just above half.
           Case{0x8000000000000000ULL, -1074, false, &BINARY64, 0x0000000000000001ULL},
           Case{0x8000000000000000ULL, -1075, false, &BINARY64, 0},
           Case{0x8000000000000000ULL, -1075, true, &BINARY64, 0x0000000000000001ULL},
           Case{0x8000000000000000ULL, -1076, true, &BINARY64, 0},
           Case{0x8000000000000000ULL, -150, false, &BINARY32, 0},
           Case{0xC000000000000000ULL, -150, false, &BINARY32, 0x00000001ULL},
           // The largest subnormal carried into the least normal.
           Case{0xFFFFFFFFFFFFFFFFULL, -1023, false, &BINARY64, 0x0010000000000000ULL},
           Case{0xFFFFFF0000000000ULL, -127, false, &BINARY32, 0x00800000ULL},
       }) {
    const RoundedReal r = round_to_nearest_even(c.m, c.exponent, c.sticky, *c.format);
    EXPECT_EQ(r.bits, c.bits) << std::hex << c.m << " 2^" << std::dec << c.exponent << " sticky " << c.sticky;
    EXPECT_EQ(r.bits, reference(c.m, c.exponent, c.sticky, *c.format)) << std::hex << c.m << std::dec << c.exponent;
    EXPECT_EQ(r.overflow, c.bits == 0x7FF0000000000000ULL || c.bits == 0x7F800000ULL) << std::hex << c.m;
    EXPECT_EQ(r.underflow, c.exponent < c.format->min_exponent) << std::hex << c.m;
  }
}

TEST(RoundToNearestEven, AgreesWithTheProcessorsConversion) {
  std::mt19937_64 rng(7);
  long checked = 0;
  for (const FloatFormat* format : {&BINARY64, &BINARY32}) {
    for (int exponent = format->min_exponent - format->precision - 2; exponent <= format->max_exponent + 1; ++exponent) {
      for (int i = 0; i < 40; ++i) {
        std::uint64_t m = rng() | (std::uint64_t{1} << 63);
        // Also bit patterns at a halfway point, or with few bits below it.
        if (i % 4 == 1) m &= ~((std::uint64_t{1} << 20) - 1);
        if (i % 4 == 2) m = (m & ~((std::uint64_t{1} << 40) - 1)) | (std::uint64_t{1} << 39);  // half, 24 bits kept
        if (i % 4 == 3) m = (m & ~((std::uint64_t{1} << 11) - 1)) | (std::uint64_t{1} << 10);  // half, 53 bits kept
        const bool sticky = (i & 8) != 0;
        const RoundedReal r = round_to_nearest_even(m, exponent, sticky, *format);
        ASSERT_EQ(r.bits, reference(m, exponent, sticky, *format))
            << std::hex << m << std::dec << " 2^" << exponent << " sticky " << sticky;
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 80'000);
}

// Values below 2^128, where the built-in arithmetic is the reference.
Uint128 low_two_words(const BigUnsigned& n) { return (Uint128{n.word(1)} << 64) | n.word(0); }

TEST(BigUnsigned, CarriesBorrowsAndBitsAcrossWords) {
  std::mt19937_64 rng(11);
  for (int i = 0; i < 2000; ++i) {
    const std::uint64_t x = rng() >> (rng() % 64);
    const int shift = static_cast<int>(rng() % 60);
    const std::uint64_t factor = rng() >> (rng() % 64);
    BigUnsigned n(x, shift);  // below 2^124
    EXPECT_EQ(low_two_words(n), Uint128{x} << shift);
    EXPECT_EQ(n.bits(), bit_length(Uint128{x} << shift));
    BigUnsigned p = n;
    p.multiply(factor >> 4);  // below 2^124 x 2^60 = 2^184: a third word
    // The product from two products of 128 bits: hi x 2^64 + the low word of lo.
    const Uint128 a = Uint128{x} << shift;
    const Uint128 f = factor >> 4;
    const Uint128 lo = Uint128{static_cast<std::uint64_t>(a)} * f;
    const Uint128 hi = (a >> 64) * f + (lo >> 64);
    const auto word0 = static_cast<std::uint64_t>(lo);
    const auto word1 = static_cast<std::uint64_t>(hi);
    const auto word2 = static_cast<std::uint64_t>(hi >> 64);
    ASSERT_EQ(p.word(0), word0);
    ASSERT_EQ(p.word(1), word1);
    ASSERT_EQ(p.word(2), word2);
    const int low = static_cast<int>(rng() % 120);
    const Uint128 from_low =
        low < 64 ? ((Uint128{word1} << 64) | word0) >> low : ((Uint128{word2} << 64) | word1) >> (low - 64);
    EXPECT_EQ(p.bits_from(low), static_cast<std::uint64_t>(from_low)) << low;
    const bool below = low < 64 ? (word0 & ((std::uint64_t{1} << low) - 1)) != 0
                                : word0 != 0 || (word1 & ((std::uint64_t{1} << (low - 64)) - 1)) != 0;
    EXPECT_EQ(p.any_below(low), below) << low;
    // p - (p - n) = n, with borrows through the words.
    if (compare(p, n) >= 0) {
      BigUnsigned d = p;
      d.subtract(n);
      BigUnsigned back = p;
      back.subtract(d);
      EXPECT_EQ(compare(back, n), 0);
    }
  }
  // 5^27 x 5^27 x 5 = 5^55: a carry into a new word at each step.
  BigUnsigned five(1, 0);
  five.multiply_by_power_of_five(55);
  EXPECT_EQ(five.bits(), 128);  // 2^127 < 5^55 < 2^128
  EXPECT_EQ(low_two_words(five), Uint128{POWERS_OF_FIVE[27]} * POWERS_OF_FIVE[27] * 5u);
}

}  // namespace
}  // namespace laplace::numbers
