#include "console_io/real_editing.h"

#include <bit>
#include <cstddef>
#include <cstring>

#include "console_io/digit_pairs.h"
#include "console_io/exact_arithmetic.h"

// Exact integer arithmetic throughout: no floating-point operation, no
// library formatting, no locale and no dependence on the rounding mode.
//
// A finite 32-bit real other than zero is m x 2^e with 1 <= m < 2^24 and
// -149 <= e <= 104. Its first 18 significant digits are floor(|v| x 10^p)
// for p = 18 - E, where 10^(E-1) <= |v| < 10^E. The estimate E0 =
// floor(b log10 2) + 1 from the binary exponent b (2^b <= |v| < 2^(b+1))
// gives 10^(E0-1) <= 2^b <= |v| < 2^(b+1) <= 10^(E0+1) (as 2 < 10), so E is
// E0 or E0 + 1 and t = floor(|v| x 10^(18-E0)) lies in [10^17, 10^19), below
// 2^64; when it is 10^18 or more, E = E0 + 1 and one division by 10 gives the
// 18 digits, since floor(floor(x) / 10) = floor(x / 10).
namespace laplace::console_io {

namespace {

constexpr std::uint64_t TEN_TO_18 = 1'000'000'000'000'000'000ULL;
constexpr std::uint64_t TEN_TO_11 = 100'000'000'000ULL;

// floor(b x log10 2) = (b x 78913) >> 18 for every binary exponent b of a
// 32-bit real, -149 <= b <= 127 (the shift floors: C++20 shifts are
// arithmetic). Proved at compile time by exact comparison of powers:
// 10^k <= 2^b < 10^(k+1), all operands below 10^45 < 2^150.
constexpr int MIN_BINARY_EXPONENT = -149;
constexpr int MAX_BINARY_EXPONENT = 127;
constexpr int floor_log10_pow2(int b) { return (b * 78913) >> 18; }

constexpr BigUnsigned power_of_two(int b) { return BigUnsigned(1, b); }
constexpr BigUnsigned power_of_ten(int k) {
  BigUnsigned p(1, k);
  p.multiply_by_power_of_five(k);
  return p;
}

constexpr bool floor_log10_pow2_is_exact() {
  for (int b = MIN_BINARY_EXPONENT; b <= MAX_BINARY_EXPONENT; ++b) {
    const int k = floor_log10_pow2(b);
    if (b >= 0) {
      // 10^k <= 2^b < 10^(k+1)
      if (k < 0 || compare(power_of_ten(k), power_of_two(b)) > 0 || compare(power_of_two(b), power_of_ten(k + 1)) >= 0)
        return false;
    } else {
      // With B = -b and K = -k: 10^(K-1) < 2^B <= 10^K.
      const int big_b = -b;
      const int big_k = -k;
      if (big_k < 1 || compare(power_of_two(big_b), power_of_ten(big_k)) > 0 ||
          compare(power_of_ten(big_k - 1), power_of_two(big_b)) >= 0)
        return false;
    }
  }
  return true;
}
static_assert(floor_log10_pow2_is_exact());

// Characters are put together in 64-bit words, the first character in the
// lowest byte, and stored in that order whatever the byte order.
constexpr std::uint64_t ZEROS = 0x3030303030303030ULL;  // "00000000"

// The 8 decimal digits of x < 10^8, leading zeros included, in one word: two
// lanes of 4 digits (x / 10^4, x % 10^4), split into four lanes of 2 digits,
// then eight of 1. A lane y becomes q = y / d in its low half and the rest y -
// d x q in its high half, w bits up: q + (y - d x q) x 2^w = y x 2^w - q x (d
// x 2^w - 1), formed for all lanes at once modulo 2^64 and so exactly, since
// the result, its lanes side by side, is below 2^64. The quotients by
// multiplication are exact for the lane ranges: (y x 10486) >> 20 = y / 100
// for y < 10^4 (error below y x 2.3e-7 < 0.0023, while y / 100 lies at least
// 0.01 below the next integer), and (y x 103) >> 10 = y / 10 for y < 100
// (error below y x 5.9e-4 < 0.059, against 0.1). No lane product overflows its
// lane (10^4 x 10486 < 2^32, 100 x 103 < 2^16); the masks drop the bits that
// the shifts bring down from the next lane.
constexpr std::uint64_t eight_digits(std::uint32_t x) {
  std::uint64_t v = (std::uint64_t{x} << 32) - (x / 10000) * 0x270FFFFFFFFFULL;  // 10^4 x 2^32 - 1
  std::uint64_t q = ((v * 10486) >> 20) & 0x0000007F0000007FULL;
  v = (v << 16) - q * 0x63FFFFULL;  // 100 x 2^16 - 1
  q = ((v * 103) >> 10) & 0x000F000F000F000FULL;
  v = (v << 8) - q * 0x9FFULL;  // 10 x 2^8 - 1
  return v + ZEROS;
}
static_assert(eight_digits(1234567) == 0x3736353433323130ULL);  // "01234567"
static_assert(eight_digits(99999999) == 0x3939393939393939ULL);
static_assert(eight_digits(10000000) == 0x3030303030303031ULL);

// The 2 decimal digits of x < 100 in the two lowest bytes.
constexpr std::uint64_t two_digits(std::uint32_t x) {
  return static_cast<unsigned char>(DIGIT_PAIRS[2 * x]) |
         static_cast<std::uint64_t>(static_cast<unsigned char>(DIGIT_PAIRS[2 * x + 1])) << 8;
}

void store_word(char* out, std::uint64_t w) {
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  std::memcpy(out, &w, 8);
}

// The characters of a value that is not finite, or of zero. The widened
// 64-bit significand is the leading bit, the fraction and 40 zero bits: it is
// "other than the leading bit alone" when the fraction is not zero, and its
// quiet bit is the fraction's bit 22.
[[gnu::noinline]] EditedReal edit_special(std::uint32_t bits) {
  const std::uint32_t fraction = bits & 0x7FFFFFU;
  const char* text = "0.000000E+00";
  if (((bits >> 23) & 0xFFU) == 0xFFU) {
    if (fraction != 0 && (fraction & 0x400000U) == 0) {
      text = "1#SNAN.......";
    } else if (bits == 0xFFC00000U) {
      text = "1#IND........";
    } else if (fraction == 0) {
      text = "1#INF........";
    } else {
      text = "1#QNAN.......";
    }
  }
  EditedReal e{};
  e.length = static_cast<int>(std::strlen(text));
  std::memcpy(e.chars.data(), text, static_cast<std::size_t>(e.length));
  return e;
}

// The first 18 significant digits of a finite value other than zero, cut,
// and E with 10^(E-1) <= |v| < 10^E.
struct LeadingDigits {
  std::uint64_t digits;  // in [10^17, 10^18)
  int exponent;
};

// From t = floor(|v| x 10^(18-E0)) and the estimate E0.
constexpr LeadingDigits leading_digits(std::uint64_t t, int estimate) {
  if (t >= TEN_TO_18) return {t / 10, estimate + 1};
  return {t, estimate};
}

// The binary exponents of the quick path: 2^-33 <= |v| < 2^60, about 1.2 x
// 10^-10 to 1.2 x 10^18, where one product of two words gives t. The
// check below proves, for each of them: 0 <= p <= 27, so 5^p is in the
// table and m x 5^p < 2^24 x 5^27 < 2^87; and |s| < 64 for s = e + p, the
// binary exponent of the product (e = b - 23 for a normal). When s >= 0 the
// result m x 5^p x 2^s is below 2^64, so m x 5^p is too and the shift left
// loses nothing.
constexpr int QUICK_MIN_BINARY_EXPONENT = -33;
constexpr int QUICK_MAX_BINARY_EXPONENT = 59;
constexpr bool quick_path_bounds_hold() {
  for (int b = QUICK_MIN_BINARY_EXPONENT; b <= QUICK_MAX_BINARY_EXPONENT; ++b) {
    const int p = 18 - (floor_log10_pow2(b) + 1);
    const int s = b - 23 + p;
    if (p < 0 || p > MAX_POWER_OF_FIVE_64 || s <= -64 || s >= 64) return false;
  }
  return true;
}
static_assert(quick_path_bounds_hold());

// m x 5^p, m < 2^24 and p <= 62, fits the multi-word integer.
static_assert([] {
  BigUnsigned largest(std::uint64_t{1} << 24, 0);
  largest.multiply_by_power_of_five(62);
  return largest.bits() <= 64 * BigUnsigned::CAPACITY;
}());

// The leading digits of any finite value other than zero, subnormals
// included, with the multi-word integer (or a division where p < 0).
LeadingDigits leading_digits_exact(std::uint32_t bits) {
  const std::uint32_t biased = (bits >> 23) & 0xFFU;
  const std::uint32_t fraction = bits & 0x7FFFFFU;
  const std::uint64_t m = biased != 0 ? (fraction | 0x800000U) : fraction;
  const int e = biased != 0 ? static_cast<int>(biased) - 150 : -149;
  const int b = e + bit_length(m) - 1;  // 2^b <= |v| < 2^(b+1)
  const int estimate = floor_log10_pow2(b) + 1;
  // -44 <= E0 <= 39 for -149 <= b <= 127: -21 <= p <= 62.
  const int p = 18 - estimate;
  if (p < 0) {
    // E0 >= 19 means b >= 60, so e >= b - 23 >= 37 > 21 >= q: the shift is
    // a left shift, and the dividend m x 2^(e-q) < 2^(b+1-q) <= 2^127.
    // 5^q <= 5^21 is in the table.
    const int q = -p;
    const Uint128 dividend = Uint128{m} << (e - q);
    return leading_digits(static_cast<std::uint64_t>(dividend / POWERS_OF_FIVE[static_cast<std::size_t>(q)]),
                          estimate);
  }
  // m x 5^p x 2^s with s = e + p: below 2^64 when s >= 0 (it is t), and
  // below 2^24 x 5^62 < 2^168 before a shift right by -s <= 149 bits.
  const int s = e + p;
  BigUnsigned scaled(m, s > 0 ? s : 0);
  scaled.multiply_by_power_of_five(p);
  return leading_digits(scaled.bits_from(s < 0 ? -s : 0), estimate);
}

// The characters from the 7 digits rounded half up, d7 in [10^6, 10^7],
// the exponent E of the value and the form.
[[gnu::always_inline]] inline EditedReal lay_out(std::uint32_t d7, int exponent, bool fixed, std::uint32_t bits) {
  // A carry through 7 nines: 1000000 and E + 1.
  if (d7 == 10'000'000U) {
    d7 = 1'000'000U;
    ++exponent;
  }
  // The 7 digits, then "0" beyond them, with a point after the integer
  // digits: as many as the exponent in the fixed form, one in the exponent
  // form. A carry to 8 integer digits in the fixed form needs 9999999.5 <=
  // |v| < 10^7, where no 32-bit real lies (their spacing there is 1), so
  // the point comes after 1 to 7 digits, and the characters number at most
  // "-" + 7 + "." + 6 = 15.
  const std::uint64_t digits = eight_digits(d7 * 10);  // the 8th is "0"
  const int point = fixed ? exponent : 1;
  // The bytes from the point on move up one byte (the last, "0", drops
  // out): digits + 255 x those bytes, which leaves a zero byte for the point.
  const std::uint64_t after = ~std::uint64_t{0} << (8 * point);
  std::uint64_t first = (digits + 255 * (digits & after)) | (std::uint64_t{'.'} << (8 * point));
  std::uint64_t second = ZEROS;
  int n = point + 7;
  if (!fixed) {
    const int printed = exponent - 1;
    const std::uint64_t sign = printed < 0 ? '-' : '+';
    second = 'E' | (sign << 8) | (two_digits(static_cast<std::uint32_t>(printed < 0 ? -printed : printed)) << 16);
    n = 12;
  }
  if ((bits >> 31) != 0) {
    second = (second << 8) | (first >> 56);
    first = (first << 8) | '-';
    ++n;
  }
  // 15 characters: the first word, then the second's first 7 bytes, stored
  // as the 8 bytes from the 8th character on.
  EditedReal edited;
  store_word(edited.chars.data(), first);
  store_word(edited.chars.data() + 7, (second << 8) | (first >> 56));
  edited.length = n;
  return edited;
}

// The characters of a finite value other than zero from its leading digits.
[[gnu::always_inline]] inline EditedReal edit_leading(LeadingDigits leading, std::uint32_t bits) {
  const std::uint64_t t = leading.digits;
  // The two roundings of the digit string, half up: to 17 digits, then to
  // 7. With t = H x 10^11 + L they round H up exactly when L >= 49999999995,
  // that is, they give (t + 50000000005) / 10^11 (below 2^64): the 17 digits
  // are H x 10^10 + L', L' = L / 10 rounded half up, which is 10^10 (a carry
  // into H) for L >= 99999999995 and otherwise at least 5 x 10^9 just when
  // L >= 49999999995. The rounding to 17 digits carries into a new leading
  // digit only from 17 nines and a digit of 5 or more; then the rounding to
  // 7 carries too, to the same exponent, but the form is chosen between them.
  const int exponent17 = leading.exponent + (t >= TEN_TO_18 - 5 ? 1 : 0);
  const auto d7 = static_cast<std::uint32_t>((t + TEN_TO_11 / 2 + 5) / TEN_TO_11);
  return lay_out(d7, leading.exponent, exponent17 >= 1 && exponent17 <= 7, bits);
}

[[gnu::noinline]] EditedReal edit_exact(std::uint32_t bits) { return edit_leading(leading_digits_exact(bits), bits); }

}  // namespace

EditedReal edit_real(std::uint32_t bits) {
  const std::uint32_t biased = (bits >> 23) & 0xFFU;
  const int b = static_cast<int>(biased) - 127;
  if (b >= QUICK_MIN_BINARY_EXPONENT && b <= QUICK_MAX_BINARY_EXPONENT) {
    // A normal value: m x 2^e with 2^23 <= m < 2^24 and e = b - 23.
    const std::uint64_t m = (bits & 0x7FFFFFU) | 0x800000U;
    const int estimate = floor_log10_pow2(b) + 1;
    const int p = 18 - estimate;
    const int s = b - 23 + p;
    const Uint128 product = Uint128{m} * POWERS_OF_FIVE[static_cast<std::size_t>(p)];
    const std::uint64_t t = s >= 0 ? static_cast<std::uint64_t>(product) << s : static_cast<std::uint64_t>(product >> -s);
    return edit_leading(leading_digits(t, estimate), bits);
  }
  if (biased == 0xFFU || (bits & 0x7FFFFFFFU) == 0) return edit_special(bits);
  return edit_exact(bits);
}

}  // namespace laplace::console_io
