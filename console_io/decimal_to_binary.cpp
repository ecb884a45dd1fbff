#include "console_io/decimal_to_binary.h"

#include <algorithm>
#include <array>
#include <bit>

// D x 10^E = D x 5^E x 2^E, rounded to the nearest 64-bit real with integer
// arithmetic only, so that neither the rounding mode, nor the precision, nor
// any trap setting of the processor plays a part. The steps:
//  1. Range: values that are surely beyond the 64-bit range, or surely below
//     half its least subnormal, are settled from the count of digits.
//  2. Scaling: a 64-bit significand m (top bit set), a binary exponent e2
//     and a sticky flag, from the exact product D x 5^E for E >= 0, or from
//     the quotient of D x 2^s by 5^-E and its remainder for E < 0.
//  3. Rounding of m to 53 bits (fewer for a subnormal), ties to even.
namespace laplace::console_io {
namespace {

constexpr std::uint64_t INFINITY_BITS = 0x7FF0000000000000u;

// 5^k for k = 0..27, the powers below 2^64 (5^27 < 2^63 < 5^28).
constexpr int MAX_POWER_OF_FIVE_64 = 27;
constexpr std::array<std::uint64_t, MAX_POWER_OF_FIVE_64 + 1> POWERS_OF_FIVE = [] {
  std::array<std::uint64_t, MAX_POWER_OF_FIVE_64 + 1> p{};
  p[0] = 1;
  for (std::size_t k = 1; k < p.size(); ++k) p[k] = p[k - 1] * 5u;
  return p;
}();
static_assert(POWERS_OF_FIVE[MAX_POWER_OF_FIVE_64] == 7450580596923828125u);
static_assert(POWERS_OF_FIVE[MAX_POWER_OF_FIVE_64] < std::uint64_t{1} << 63);

int bit_length(std::uint64_t x) { return 64 - std::countl_zero(x); }
int bit_length(Uint128 x) {
  const auto high = static_cast<std::uint64_t>(x >> 64);
  return high != 0 ? 64 + bit_length(high) : bit_length(static_cast<std::uint64_t>(x));
}

// A fixed-size unsigned multi-word integer, least significant word first.
// The largest values formed have 14 words: D x 2^s and q x 5^k in scale_down
// for k = 347 (5^347 < 2^806, so 2^(806-64+127) = 2^869 bounds both).
struct BigUnsigned {
  static constexpr int CAPACITY = 16;
  std::array<std::uint64_t, CAPACITY> word;
  int size;  // words in use; the top one is not zero (size 0 for zero)

  // x x 2^shift.
  static BigUnsigned shifted(Uint128 x, int shift) {
    BigUnsigned b{};
    const int words = shift / 64;
    const int bits = shift % 64;
    const auto low = static_cast<std::uint64_t>(x);
    const auto high = static_cast<std::uint64_t>(x >> 64);
    const auto slot = [&b](int k) -> std::uint64_t& { return b.word[static_cast<std::size_t>(k)]; };
    if (bits == 0) {
      slot(words) = low;
      slot(words + 1) = high;
    } else {
      slot(words) = low << bits;
      slot(words + 1) = (high << bits) | (low >> (64 - bits));
      slot(words + 2) = high >> (64 - bits);
    }
    b.size = words + 3;
    b.trim();
    return b;
  }

  std::uint64_t at(int k) const { return word[static_cast<std::size_t>(k)]; }

  void trim() {
    while (size > 0 && at(size - 1) == 0) --size;
  }

  void multiply(std::uint64_t factor) {
    std::uint64_t carry = 0;
    for (int k = 0; k < size; ++k) {
      const Uint128 p = Uint128{at(k)} * factor + carry;
      word[static_cast<std::size_t>(k)] = static_cast<std::uint64_t>(p);
      carry = static_cast<std::uint64_t>(p >> 64);
    }
    if (carry != 0) word[static_cast<std::size_t>(size++)] = carry;
  }

  int bits() const { return size == 0 ? 0 : 64 * (size - 1) + bit_length(at(size - 1)); }

  // The 64 bits from the top bit down (the value is at least 2^63), and
  // whether any bit below them is set.
  std::uint64_t top64(bool& sticky) const {
    // Never below 0, as the value has 64 bits at least; the bound spares a
    // compiler that cannot see it a warning of an index below the array.
    const int low = std::max(bits() - 64, 0);
    const int w = low / 64;
    const int b = low % 64;
    std::uint64_t m = at(w) >> b;
    if (b != 0) m |= at(w + 1) << (64 - b);
    sticky = b != 0 && (at(w) << (64 - b)) != 0;
    for (int k = 0; k < w && !sticky; ++k) sticky = at(k) != 0;
    return m;
  }

  // -1, 0 or 1 as *this is less than, equal to or greater than `other`.
  int compare(const BigUnsigned& other) const {
    if (size != other.size) return size < other.size ? -1 : 1;
    for (int k = size - 1; k >= 0; --k) {
      if (at(k) != other.at(k)) return at(k) < other.at(k) ? -1 : 1;
    }
    return 0;
  }

  // *this -= other, where other <= *this.
  void subtract(const BigUnsigned& other) {
    std::uint64_t borrow = 0;
    for (int k = 0; k < size; ++k) {
      const std::uint64_t o = k < other.size ? other.at(k) : 0;
      const std::uint64_t a = at(k);
      word[static_cast<std::size_t>(k)] = a - o - borrow;
      borrow = (a < o || (a == o && borrow != 0)) ? 1 : 0;
    }
    trim();
  }
};

// D x 5^k, from 64-bit powers.
BigUnsigned times_power_of_five(Uint128 d, int k) {
  BigUnsigned n = BigUnsigned::shifted(d, 0);
  for (; k >= MAX_POWER_OF_FIVE_64; k -= MAX_POWER_OF_FIVE_64) n.multiply(POWERS_OF_FIVE[MAX_POWER_OF_FIVE_64]);
  if (k > 0) n.multiply(POWERS_OF_FIVE[static_cast<std::size_t>(k)]);
  return n;
}

// The value (m + f) x 2^e2, m with its top bit set and sticky = (f > 0).
// Either 0 <= f < 1, or, where a quotient of 63 bits was shifted left one
// place, m's lowest bit is 0 and 0 <= f < 2. Step 3 keeps at least 11 bits
// of m below its rounding point, so in both cases m's bits and the sticky
// flag tell exactly whether the value lies below, at or above a halfway point.
struct Significand {
  std::uint64_t m;
  int e2;
  bool sticky;
};

// x x 2^e2 with extra sticky bits below it (x of at least 63 bits, or exact).
Significand normalise(Uint128 x, int e2, bool sticky) {
  const int n = bit_length(x);
  if (n <= 64) return {static_cast<std::uint64_t>(x) << (64 - n), e2 - (64 - n), sticky};
  const int drop = n - 64;
  const Uint128 dropped = x & ((Uint128{1} << drop) - 1);
  return {static_cast<std::uint64_t>(x >> drop), e2 + drop, sticky || dropped != 0};
}

// D x 10^e for 0 <= e <= 308: the exact product D x 5^e, times 2^e.
Significand scale_up(Uint128 d, int e) {
  const int nd = bit_length(d);
  if (e <= MAX_POWER_OF_FIVE_64) {
    const std::uint64_t p = POWERS_OF_FIVE[static_cast<std::size_t>(e)];
    // D < 2^nd and 5^e < 2^bits(5^e): the product fits in 128 bits.
    if (nd + bit_length(p) <= 128) return normalise(d * p, e, false);
  }
  const BigUnsigned n = times_power_of_five(d, e);
  const int bits = n.bits();
  if (bits <= 128) return normalise((Uint128{n.at(1)} << 64) | n.at(0), e, false);
  bool sticky = false;
  const std::uint64_t m = n.top64(sticky);
  return {m, e + bits - 64, sticky};
}

// D x 10^-k for 1 <= k <= 347: D x 2^s / 5^k, times 2^(-s-k).
Significand scale_down(Uint128 d, int k) {
  const int nd = bit_length(d);  // at most 80, as D < 10^24 < 2^80
  if (k <= MAX_POWER_OF_FIVE_64) {
    // P = 5^k < 2^63 has bp bits. X = D x 2^s has max(nd, 63 + bp) bits, so
    // q = floor(X / P) > 2^(63 + bp - 1) / 2^bp = 2^62. With s > 0, X <
    // 2^(63 + bp) and P >= 2^(bp - 1) give q < 2^64: a division of 128 bits
    // by 64 with a quotient of 64 bits, one machine division where there is one.
    const std::uint64_t p = POWERS_OF_FIVE[static_cast<std::size_t>(k)];
    const int bp = bit_length(p);
    const int s = nd < 63 + bp ? 63 + bp - nd : 0;
    const Uint128 x = d << s;
    const Uint128 q = x / p;
    return normalise(q, -s - k, x - q * p != 0);
  }
  // P = 5^k has np > 64 bits; t = np - 64 and s = t + 127 - nd, so that
  // X = D x 2^s has t + 127 bits. Then 2^(t+126) <= X < 2^(t+127) and
  // 2^(t+63) <= P < 2^(t+64) give 2^62 < X / P < 2^64.
  const BigUnsigned p = times_power_of_five(1, k);
  const int t = p.bits() - 64;
  bool unused = false;
  const std::uint64_t p_top = p.top64(unused);  // floor(P / 2^t), in [2^63, 2^64)
  const Uint128 x_top = d << (127 - nd);       // X / 2^t exactly, below 2^127
  // q = floor(X / P) <= estimate <= q + 2: P / 2^t >= p_top gives estimate
  // >= q; P / 2^t < p_top + 1 gives q > x_top / (p_top + 1) - 1, and so
  // estimate - q < x_top / p_top - x_top / (p_top + 1) + 1
  //              = x_top / (p_top (p_top + 1)) + 1 < 2^127 / 2^126 + 1 = 3.
  // The estimate is below 2^127 / 2^63 = 2^64.
  auto q = static_cast<std::uint64_t>(x_top / p_top);
  const int s = t + 127 - nd;
  const BigUnsigned x = BigUnsigned::shifted(d, s);
  BigUnsigned y = p;
  y.multiply(q);
  while (y.compare(x) > 0) {  // at most twice
    --q;
    y.subtract(p);
  }
  return normalise(q, -s - k, y.compare(x) != 0);
}

// Rounds to the nearest 64-bit real, ties to even.
Binary64 round_to_double(const Significand& v) {
  const int exponent = v.e2 + 63;  // of the leading bit: 2^exponent <= value < 2^(exponent+1)
  const bool subnormal = exponent < -1022;
  const int shift = subnormal ? 11 + (-1022 - exponent) : 11;
  // shift > 64: exponent <= -1076, so the value is below 2^-1075, half the
  // least subnormal, and rounds to zero.
  if (shift > 64) return {0, false, true};
  const Uint128 m = v.m;
  Uint128 q = m >> shift;
  const Uint128 rest = m & ((Uint128{1} << shift) - 1);
  const Uint128 half = Uint128{1} << (shift - 1);
  if (rest > half || (rest == half && (v.sticky || (q & 1) != 0))) ++q;
  // A subnormal carried to 2^52 is the least normal's pattern by itself.
  if (subnormal) return {static_cast<std::uint64_t>(q), false, true};
  int biased = exponent + 1023;
  if (q == (Uint128{1} << 53)) {
    q >>= 1;
    ++biased;
  }
  if (biased > 2046) return {INFINITY_BITS, true, false};
  return {(static_cast<std::uint64_t>(biased) << 52) | (static_cast<std::uint64_t>(q) & ((std::uint64_t{1} << 52) - 1)),
          false, false};
}

}  // namespace

Binary64 decimal_to_binary(Uint128 d, int count, std::int64_t e) {
  // 1. With 10^(count-1) <= D < 10^count:
  //    count + E > 309 gives D x 10^E >= 10^309, beyond the largest 64-bit
  //    real (below 1.8 x 10^308); count + E < -323 gives D x 10^E < 10^-324,
  //    below half the least subnormal (2^-1075 > 2.4 x 10^-324). Both hold
  //    for E beyond the exponent cap (|E| > 5200 while count <= 24), so the
  //    cap and the trailing zeros that D keeps change no outcome: dropping z
  //    of them adds z to E and leaves count + E as it is.
  if (count + e > 309) return {INFINITY_BITS, true, false};
  if (count + e < -323) return {0, false, true};
  // Otherwise 1 <= count <= 24 leaves -347 <= E <= 308.
  const int e10 = static_cast<int>(e);
  // 2 and 3.
  return round_to_double(e10 >= 0 ? scale_up(d, e10) : scale_down(d, -e10));
}

}  // namespace laplace::console_io
