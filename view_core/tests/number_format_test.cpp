// The pictures' numbers as text and the plot's logarithm: exact decimal
// expansions, rounding at ties and at carries, and the logarithm against the
// C library's within a few units in the last place; the markup's text kept
// to what XML allows.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>

#include "view_core/exports.h"
#include "view_core/log_scale.h"
#include "view_core/number_format.h"

namespace laplace::view {
namespace {

TEST(NumberFormat, SignificantDigitsRoundHalfAwayFromZeroOnTheExactValue) {
  struct Case {
    double value;
    int digits;
    const char* text;
  };
  for (const Case& c : {
           Case{0.1, 17, "0.10000000000000001"},         // 0.1000000000000000055511...
           Case{12.5, 9, "12.5"},
           Case{1.0 / 3.0, 4, "0.3333"},
           Case{2.5, 1, "3"},                            // a tie: away from zero
           Case{-2.5, 1, "-3"},
           Case{1024.015625, 9, "1024.01563"},           // a float's exact tie at the 10th digit
           Case{9.9995, 4, "9.999"},                     // 9.99949999999999938...: below the tie
           Case{0.15, 1, "0.1"},                         // 0.1499999999999999944...
           Case{9.96, 2, "10"},                          // a carry into a new digit
           Case{999999.96, 7, "1000000"},
           Case{9999999.6, 7, "1E+07"},                  // a carry out of the plain range
           Case{0.0001, 3, "0.0001"},
           Case{0.00001, 3, "1E-05"},
           Case{123456789.0, 4, "1.235E+08"},
           Case{-0.000123456, 3, "-0.000123"},
           Case{std::bit_cast<double>(std::uint64_t{1}), 16, "4.940656458412465E-324"},
           Case{DBL_MAX, 17, "1.7976931348623157E+308"},
           Case{static_cast<double>(std::bit_cast<float>(0x3DCCCCCDu)), 9, "0.100000001"},  // 0.1 as a 32-bit real
           Case{0.0, 5, "0"},
           Case{-0.0, 5, "0"},
       })
    EXPECT_EQ(significant(c.value, c.digits), c.text) << c.value << " to " << c.digits;
  EXPECT_EQ(significant(INFINITY, 4), "");
  EXPECT_EQ(significant(NAN, 4), "");
}

TEST(NumberFormat, HundredthsAndDecimals) {
  struct Case {
    double value;
    const char* text;
  };
  for (const Case& c : {Case{0, "0"}, Case{1480, "1480"}, Case{3.1, "3.1"}, Case{-0.004, "0"}, Case{-0.006, "-0.01"},
                        Case{12.345, "12.35"},  // 12.3449999...: 100 v rounds to 1234.5
                        Case{1.005, "1"},       // 1.00499999...: 100 v rounds to 100.49999999999999
                        Case{0.125, "0.13"}, Case{-7.5, "-7.5"}, Case{99.999, "100"}})
    EXPECT_EQ(hundredths(c.value), c.text) << c.value;

  struct Decimal {
    std::int64_t digits;
    int exponent;
    const char* text;
  };
  for (const Decimal& d : {Decimal{5, 8, "5E+08"}, Decimal{25, -1, "2.5"}, Decimal{-35, 1, "-350"}, Decimal{1, -7, "1E-07"},
                           Decimal{0, 3, "0"}, Decimal{123, 40, "1.23E+42"}, Decimal{20, -2, "0.2"},
                           Decimal{1, -5, "0.00001"}, Decimal{5, 6, "5000000"}, Decimal{-150, 7, "-1.5E+09"}})
    EXPECT_EQ(decimal_text(d.digits, d.exponent), d.text) << d.digits << "E" << d.exponent;
}

TEST(LogScale, CloseToTheLibrarysAndExactAtTheDecades) {
  // Against the C library over the doubles' whole range, powers of two and
  // numbers near sqrt(2) (where the reduction switches) included.
  for (double v = 1e-320; v < 1e308; v *= 1.37) {
    const double expected = std::log10(v);
    EXPECT_NEAR(portable_log10(v), expected, 4 * std::fabs(expected) * DBL_EPSILON + 1e-16) << v;
  }
  for (const double v : {0.5, 1.0, 2.0, 1.4142135623730950, 1.4142135623730951, 1.4142135623730954, 0.7071067811865475})
    EXPECT_NEAR(portable_log10(v), std::log10(v), 4e-16) << v;
  EXPECT_EQ(portable_log10(1.0), 0.0);
  for (int e = -300; e <= 300; e += 7) EXPECT_NEAR(portable_log10(std::pow(10.0, e)), e, 1e-13 * (1 + std::abs(e)));

  struct Case {
    double value;
    int above, below;
  };
  for (const Case& c : {Case{100, 2, 2}, Case{101, 3, 2}, Case{99, 2, 1}, Case{0.001, -3, -3}, Case{0.0011, -2, -3},
                        Case{1, 0, 0}, Case{3.4e38, 39, 38}, Case{1.4e-45, -44, -45}})
    EXPECT_EQ(std::pair(decade_above(c.value), decade_below(c.value)), std::pair(c.above, c.below)) << c.value;
}

TEST(Markup, EscapedTextIsWellFormedXml) {
  struct Case {
    std::string in, out;
  };
  for (const Case& c : {
           Case{"a<b>&\"'", "a&lt;b&gt;&amp;&quot;&#39;"},
           Case{"r\xc3\xa9sultat \xe6\xbc\xa2 \xf0\x9f\x98\x80", "r\xc3\xa9sultat \xe6\xbc\xa2 \xf0\x9f\x98\x80"},  // é, 漢, 😀
           Case{"r\x01un\x7f", "r\xef\xbf\xbdun\x7f"},         // C0 control: not XML; DEL is
           Case{"tab\there\n", "tab\there\n"},
           Case{"\xff\xfe", "\xef\xbf\xbd\xef\xbf\xbd"},        // not UTF-8
           Case{"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},        // an overlong "/"
           Case{"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // a surrogate
           Case{"\xef\xbf\xbe", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // U+FFFE
           Case{"cut \xe6\xbc", "cut \xef\xbf\xbd\xef\xbf\xbd"},          // a sequence cut short
           Case{"\xf4\x90\x80\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // beyond U+10FFFF
       })
    EXPECT_EQ(markup_escaped(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace laplace::view
