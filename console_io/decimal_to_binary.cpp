#include "console_io/decimal_to_binary.h"

#include "console_io/decimal_text.h"
#include "console_io/exact_arithmetic.h"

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

// D x 5^k.
constexpr BigUnsigned times_power_of_five(Uint128 d, int k) {
  BigUnsigned n(d, 0);
  n.multiply_by_power_of_five(k);
  return n;
}

// The multi-word values fit BigUnsigned, proved here: D < 10^24 < 2^80
// (D_BITS); step 1 leaves -347 <= E <= 308. scale_up forms D x 5^e, e <= 308;
// scale_down forms 5^k, k <= 347, of P_BITS bits, X = D x 2^s of
// P_BITS - 64 + 127 bits, and q x 5^k with q < 2^64.
constexpr int MAX_SCALE_UP = 308;
constexpr int MAX_SCALE_DOWN = 347;
constexpr int D_BITS = 80;
static_assert(MAX_SIGNIFICANT_DIGITS == 24 &&
              compare(times_power_of_five(Uint128{1} << 24, 24), BigUnsigned(1, D_BITS)) < 0);
constexpr int P_BITS = times_power_of_five(1, MAX_SCALE_DOWN).bits();
static_assert(D_BITS + times_power_of_five(1, MAX_SCALE_UP).bits() <= 64 * BigUnsigned::CAPACITY);
static_assert(P_BITS + 64 <= 64 * BigUnsigned::CAPACITY && P_BITS - 64 + 127 <= 64 * BigUnsigned::CAPACITY);
static_assert(P_BITS + 64 > 64 * (BigUnsigned::CAPACITY - 1), "no word to spare");

// The value (m + f) x 2^e2, m with its top bit set and sticky = (f > 0);
// either 0 <= f < 1, or, where a quotient of 63 bits was shifted left one
// place, m's lowest bit is 0 and 0 <= f < 2, as round_to_nearest_even takes it.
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

// D x 10^e for 0 <= e <= MAX_SCALE_UP: the exact product D x 5^e, times 2^e.
Significand scale_up(Uint128 d, int e) {
  const int nd = bit_length(d);
  if (e <= MAX_POWER_OF_FIVE_64) {
    const std::uint64_t p = POWERS_OF_FIVE[static_cast<std::size_t>(e)];
    // D < 2^nd and 5^e < 2^bits(5^e): the product fits in 128 bits.
    if (nd + bit_length(p) <= 128) return normalise(d * p, e, false);
  }
  const BigUnsigned n = times_power_of_five(d, e);
  const int bits = n.bits();
  if (bits <= 128) return normalise((Uint128{n.word(1)} << 64) | n.word(0), e, false);
  bool sticky = false;
  const std::uint64_t m = n.top64(sticky);
  return {m, e + bits - 64, sticky};
}

// D x 10^-k for 1 <= k <= MAX_SCALE_DOWN: D x 2^s / 5^k, times 2^(-s-k).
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
  const BigUnsigned x(d, s);
  BigUnsigned y = p;
  y.multiply(q);
  while (compare(y, x) > 0) {  // at most twice
    --q;
    y.subtract(p);
  }
  return normalise(q, -s - k, compare(y, x) != 0);
}

}  // namespace

RoundedReal decimal_to_binary(Uint128 d, int count, std::int64_t e) {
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
  // 2 and 3; the leading bit of m has the weight 2^(e2 + 63).
  const Significand v = e10 >= 0 ? scale_up(d, e10) : scale_down(d, -e10);
  return round_to_nearest_even(v.m, v.e2 + 63, v.sticky, BINARY64);
}

}  // namespace laplace::console_io
