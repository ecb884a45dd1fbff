#include "view_core/log_scale.h"

#include <bit>
#include <cstdint>

#include "view_core/flow.h"

namespace laplace::view {

double portable_log10(double v) {
  // v = f x 2^k with f in [sqrt(1/2), sqrt(2)]: the bits give f in [1, 2),
  // halved when above sqrt(2); a subnormal is first scaled by 2^64.
  int k = 0;
  if (v < 0x1p-1022) {
    v *= 0x1p64;
    k -= 64;
  }
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
  k += static_cast<int>((bits >> 52) & 0x7FF) - 1023;
  double f = std::bit_cast<double>((bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1023} << 52));
  if (f > 1.4142135623730951) {
    f /= 2.0;
    ++k;
  }
  // ln f = 2 atanh(s) = 2 (s + s^3/3 + s^5/5 + ...) with s = (f - 1) / (f + 1),
  // |s| <= 0.1716 (f - 1 is exact); the terms after s^27/27 add less than
  // 0.1716^29 / 29 / (1 - s^2), below 2^-78.
  const double s = (f - 1.0) / (f + 1.0);
  const double s2 = s * s;
  double sum = 1.0 / 27.0;
  for (int n = 25; n >= 1; n -= 2) sum = sum * s2 + 1.0 / n;
  const double ln_f = 2.0 * s * sum;
  constexpr double LN2 = 0.69314718055994530942;
  constexpr double LN10 = 2.30258509299404568402;
  return (k * LN2 + ln_f) / LN10;
}

int decade_above(double v) {
  int e = 0;
  while (decimal_value(1, e) < v) ++e;
  while (decimal_value(1, e - 1) >= v) --e;
  return e;
}

int decade_below(double v) {
  int e = 0;
  while (decimal_value(1, e) > v) --e;
  while (decimal_value(1, e + 1) <= v) ++e;
  return e;
}

}  // namespace laplace::view
