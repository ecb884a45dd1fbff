// Numbers as text for laplace-view's pictures, the same bytes on every
// system: exact decimal expansions and integer digits only, never the C
// library's formatting of reals (whose digits may differ between systems).
#pragma once

#include <cstdint>
#include <string>

namespace laplace::view {

// v rounded to `digits` significant digits (1 to 17), half away from zero on
// its exact value, as JavaScript's toPrecision rounds: plain decimals for
// magnitudes from 1E-4 up to 1E+7, else d.dddE+xx; trailing zeros dropped.
// "0" for zero, "" for a value that is not finite.
std::string significant(double v, int digits);

// v rounded to hundredths, as floor(100 v + 0.5) / 100 (100 v and the sum
// rounded as doubles), trailing zeros dropped: a coordinate.
std::string hundredths(double v);

// The decimal digits x 10^exponent, written out exactly: plain from 1E-5 up
// to 1E+7, else d.dddE+xx.
std::string decimal_text(std::int64_t digits, int exponent);

}  // namespace laplace::view
