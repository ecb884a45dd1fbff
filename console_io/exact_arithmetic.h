// Exact integer arithmetic for the conversions between decimal and binary
// reals: the bit length of an integer, one fixed-size multi-word unsigned
// integer, and the rounding of a binary significand to the nearest real of a
// format, ties to even. No floating-point operation takes part, so neither
// the processor's rounding mode, nor its precision, nor its traps matter.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "console_io/powers_of_five.h"
#include "console_io/uint128.h"

namespace laplace::console_io {

// The count of significant bits: k for 2^(k-1) <= x < 2^k, 0 for 0.
constexpr int bit_length(std::uint64_t x) { return 64 - std::countl_zero(x); }
constexpr int bit_length(Uint128 x) {
  const auto high = static_cast<std::uint64_t>(x >> 64);
  return high != 0 ? 64 + bit_length(high) : bit_length(static_cast<std::uint64_t>(x));
}

// An unsigned integer of up to CAPACITY 64-bit words, least significant
// first; the words above the top one in use are zero. No operation checks
// for room: each caller bounds its values and proves at compile time that
// they fit (decimal_to_binary.cpp, whose values are the largest, and
// real_editing.cpp).
class BigUnsigned {
 public:
  static constexpr int CAPACITY = 14;

  constexpr BigUnsigned() = default;

  // x x 2^shift, shift >= 0, where the value fits; only its words that are
  // not zero are written.
  constexpr BigUnsigned(Uint128 x, int shift) {
    const int w = shift / 64;
    const int b = shift % 64;
    const auto low = static_cast<std::uint64_t>(x);
    const auto high = static_cast<std::uint64_t>(x >> 64);
    const std::array<std::uint64_t, 3> parts = {low << b, b == 0 ? high : (high << b) | (low >> (64 - b)),
                                                b == 0 ? 0 : high >> (64 - b)};
    for (int k = 0; k < 3; ++k) {
      if (parts[static_cast<std::size_t>(k)] == 0) continue;
      at(w + k) = parts[static_cast<std::size_t>(k)];
      size_ = w + k + 1;
    }
  }

  // The word of weight 2^(64 k), 0 <= k < CAPACITY.
  constexpr std::uint64_t word(int k) const { return words_[static_cast<std::size_t>(k)]; }
  constexpr int bits() const { return size_ == 0 ? 0 : 64 * (size_ - 1) + bit_length(word(size_ - 1)); }

  // *this x factor, where the product fits.
  constexpr void multiply(std::uint64_t factor) {
    std::uint64_t carry = 0;
    for (int k = 0; k < size_; ++k) {
      // At most (2^64 - 1)^2 + 2^64 - 1 < 2^128: no carry out of the 128 bits.
      const Uint128 p = Uint128{word(k)} * factor + carry;
      at(k) = static_cast<std::uint64_t>(p);
      carry = static_cast<std::uint64_t>(p >> 64);
    }
    if (carry != 0) at(size_++) = carry;
  }

  // *this x 5^k, k >= 0, where the product fits: by the powers of the table.
  constexpr void multiply_by_power_of_five(int k) {
    for (; k >= MAX_POWER_OF_FIVE_64; k -= MAX_POWER_OF_FIVE_64) multiply(POWERS_OF_FIVE[MAX_POWER_OF_FIVE_64]);
    if (k > 0) multiply(POWERS_OF_FIVE[static_cast<std::size_t>(k)]);
  }

  // floor(*this / 2^low) modulo 2^64, for 0 <= low < 64 x CAPACITY.
  constexpr std::uint64_t bits_from(int low) const {
    const int w = low / 64;
    const int b = low % 64;
    std::uint64_t r = word(w) >> b;
    if (b != 0 && w + 1 < CAPACITY) r |= word(w + 1) << (64 - b);
    return r;
  }

  // Whether any of the bits below bit `low` is set, 0 <= low < 64 x CAPACITY.
  constexpr bool any_below(int low) const {
    const int w = low / 64;
    const int b = low % 64;
    if (b != 0 && (word(w) << (64 - b)) != 0) return true;
    for (int k = 0; k < w; ++k) {
      if (word(k) != 0) return true;
    }
    return false;
  }

  // The 64 bits from the top bit down, for a value of at least 2^63, and
  // whether any bit below them is set.
  constexpr std::uint64_t top64(bool& sticky) const {
    const int low = bits() - 64;
    sticky = any_below(low);
    return bits_from(low);
  }

  // -1, 0 or 1 as a is less than, equal to or greater than b.
  friend constexpr int compare(const BigUnsigned& a, const BigUnsigned& b) {
    if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
    for (int k = a.size_ - 1; k >= 0; --k) {
      if (a.word(k) != b.word(k)) return a.word(k) < b.word(k) ? -1 : 1;
    }
    return 0;
  }

  // *this - other, where other <= *this.
  constexpr void subtract(const BigUnsigned& other) {
    std::uint64_t borrow = 0;
    for (int k = 0; k < size_; ++k) {
      const std::uint64_t a = word(k);
      const std::uint64_t o = other.word(k);
      at(k) = a - o - borrow;
      borrow = (a < o || (a == o && borrow != 0)) ? 1 : 0;
    }
    trim();
  }

 private:
  constexpr std::uint64_t& at(int k) { return words_[static_cast<std::size_t>(k)]; }
  constexpr void trim() {
    while (size_ > 0 && word(size_ - 1) == 0) --size_;
  }

  std::array<std::uint64_t, CAPACITY> words_{};
  int size_ = 0;  // words in use; the top one is not zero (0 for zero)
};

// A binary floating-point format: `precision` significand bits (the leading
// one included) and normal exponents from min_exponent to max_exponent, the
// value of a normal number being 1.f x 2^exponent.
struct FloatFormat {
  int precision;
  int min_exponent;
  int max_exponent;
};
inline constexpr FloatFormat BINARY64{53, -1022, 1023};
inline constexpr FloatFormat BINARY32{24, -126, 127};

struct RoundedReal {
  std::uint64_t bits;  // the magnitude's bit pattern; that of infinity with `overflow`
  bool overflow;       // beyond the format's range
  bool underflow;      // below the least normal before rounding: a subnormal or zero
};

// The value (m + f) x 2^(exponent - 63), with m's top bit set and
// sticky = (f > 0), rounded to the nearest real of `format`, ties to even.
// Either 0 <= f < 1, or m's lowest bit is 0 and 0 <= f < 2 (a quotient
// shifted left one place). Both are exact: the rounding point lies at least
// 64 - 53 = 11 bits above m's lowest bit, so the bits of m below it, `rest`,
// and the halfway value `half` are both even when m's lowest bit is 0, and
// rest + f compares with half as rest does, ties broken by f > 0.
// exponent - min_exponent stays below 2^(65 - precision) (2^12 for 64-bit
// reals; every caller's values lie far within), so the pattern fits a word.
constexpr RoundedReal round_to_nearest_even(std::uint64_t m, int exponent, bool sticky, const FloatFormat& format) {
  const int fraction_bits = format.precision - 1;
  const bool subnormal = exponent < format.min_exponent;
  // The bits of m below the format's last place: 64 - precision for a
  // normal, more for a subnormal, whose last place is 2^(min_exponent - fraction_bits).
  const int shift = 64 - format.precision + (subnormal ? format.min_exponent - exponent : 0);
  // shift > 64: the value is below 2^(min_exponent - fraction_bits - 1), half
  // the least subnormal, and rounds to zero.
  if (shift > 64) return {0, false, true};
  std::uint64_t q = shift == 64 ? 0 : m >> shift;
  const std::uint64_t rest = shift == 64 ? m : m & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  if (rest > half || (rest == half && (sticky || (q & 1) != 0))) ++q;
  // A subnormal carried to 2^fraction_bits is the least normal's pattern by
  // itself.
  if (subnormal) return {q, false, true};
  // q lies in [2^fraction_bits, 2^precision]: the pattern is (biased
  // exponent - 1) x 2^fraction_bits + q, so that a q carried to 2^precision
  // moves into the exponent field by the addition alone.
  const auto biased_less_one = static_cast<std::uint64_t>(exponent - format.min_exponent);
  const std::uint64_t bits = (biased_less_one << fraction_bits) + q;
  // Infinity's biased exponent is max_exponent - min_exponent + 2.
  const std::uint64_t infinity = static_cast<std::uint64_t>(format.max_exponent - format.min_exponent + 2) << fraction_bits;
  if (bits >= infinity) return {infinity, true, false};
  return {bits, false, false};
}

}  // namespace laplace::console_io
