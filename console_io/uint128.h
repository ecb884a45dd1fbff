// An unsigned 128-bit integer for the exact arithmetic of the conversions:
// the compiler's own where it has one, else a pair of 64-bit words with the
// operations the conversions use (32-bit targets have no 128-bit type).
// Both compute the same values, modulo 2^128; only their speed differs.
#pragma once

#include <compare>
#include <concepts>
#include <cstdint>

namespace laplace::console_io {

class PortableUint128 {
 public:
  constexpr PortableUint128() = default;
  // From a non-negative integer, as the built-in conversion would.
  template <std::integral T>
  constexpr PortableUint128(T value) : low_(static_cast<std::uint64_t>(value)) {}  // NOLINT: implicit like a built-in
  constexpr PortableUint128(std::uint64_t high, std::uint64_t low) : high_(high), low_(low) {}

  // The low bits, as a cast of the built-in type gives them.
  template <std::integral T>
  constexpr explicit operator T() const { return static_cast<T>(low_); }

  friend constexpr bool operator==(const PortableUint128&, const PortableUint128&) = default;
  // The high word is declared first, so the members compare as the number does.
  friend constexpr std::strong_ordering operator<=>(const PortableUint128&, const PortableUint128&) = default;

  friend constexpr PortableUint128 operator+(PortableUint128 a, PortableUint128 b) {
    const std::uint64_t low = a.low_ + b.low_;
    return {a.high_ + b.high_ + (low < a.low_ ? 1u : 0u), low};
  }
  friend constexpr PortableUint128 operator-(PortableUint128 a, PortableUint128 b) {
    return {a.high_ - b.high_ - (a.low_ < b.low_ ? 1u : 0u), a.low_ - b.low_};
  }
  friend constexpr PortableUint128 operator*(PortableUint128 a, PortableUint128 b) {
    PortableUint128 p = product(a.low_, b.low_);
    p.high_ += a.high_ * b.low_ + a.low_ * b.high_;  // the rest of the product, modulo 2^128
    return p;
  }
  // By long division a bit at a time; `b` is not zero.
  friend constexpr PortableUint128 operator/(PortableUint128 a, PortableUint128 b) {
    PortableUint128 quotient;
    PortableUint128 remainder;
    for (int bit = 127; bit >= 0; --bit) {
      remainder = (remainder << 1) | ((a >> bit) & 1);
      if (remainder >= b) {
        remainder -= b;
        quotient = quotient | (PortableUint128{1} << bit);
      }
    }
    return quotient;
  }
  friend constexpr PortableUint128 operator&(PortableUint128 a, PortableUint128 b) {
    return {a.high_ & b.high_, a.low_ & b.low_};
  }
  friend constexpr PortableUint128 operator|(PortableUint128 a, PortableUint128 b) {
    return {a.high_ | b.high_, a.low_ | b.low_};
  }
  // Shifts by 0 to 127 bits, the counts the built-in type allows.
  friend constexpr PortableUint128 operator<<(PortableUint128 a, int n) {
    if (n == 0) return a;
    if (n >= 64) return {a.low_ << (n - 64), 0};
    return {(a.high_ << n) | (a.low_ >> (64 - n)), a.low_ << n};
  }
  friend constexpr PortableUint128 operator>>(PortableUint128 a, int n) {
    if (n == 0) return a;
    if (n >= 64) return {0, a.high_ >> (n - 64)};
    return {a.high_ >> n, (a.low_ >> n) | (a.high_ << (64 - n))};
  }

  constexpr PortableUint128& operator+=(PortableUint128 b) { return *this = *this + b; }
  constexpr PortableUint128& operator-=(PortableUint128 b) { return *this = *this - b; }
  constexpr PortableUint128& operator*=(PortableUint128 b) { return *this = *this * b; }
  constexpr PortableUint128& operator<<=(int n) { return *this = *this << n; }
  constexpr PortableUint128& operator>>=(int n) { return *this = *this >> n; }

 private:
  // The full product of two 64-bit words, from four products of 32-bit halves.
  static constexpr PortableUint128 product(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t HALF = 0xFFFFFFFFu;
    const std::uint64_t a0 = a & HALF, a1 = a >> 32, b0 = b & HALF, b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    // Each term is below 2^32, so the middle sum is below 3 x 2^32: no overflow.
    const std::uint64_t middle = (p00 >> 32) + (p01 & HALF) + (p10 & HALF);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (p00 & HALF) | (middle << 32)};
  }

  std::uint64_t high_ = 0;
  std::uint64_t low_ = 0;
};

#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 Uint128;
#else
using Uint128 = PortableUint128;
#endif

}  // namespace laplace::console_io
