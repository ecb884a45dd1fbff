// Real number editing: the table of values and characters, then one group per
// hazard (the fixed/exponent boundary, half up at 7 digits, carries through
// nines at 7 and at 17 digits, the double rounding 18 -> 17 -> 7, the exponent
// at powers of ten, subnormals, the limits, negative values and the special
// texts, the edges of the two-word product). The digit steps of the rules (the exact decimal digits of a value,
// rounding a digit string at a position, the layout of the characters) are
// written out on characters in tests/support/real_editing_reference.h, apart
// from the editor: the tables check those steps, and every group also
// compares edit_real with them on the 32-bit values that meet its hazard.
// Inputs are 32-bit patterns (hexadecimal) with the value in a comment;
// expected texts follow the editing rules from the exact decimal
// expansions (worked out apart, with exact rational arithmetic).
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "numbers/real_editing.h"
#include "tests/support/real_editing_reference.h"

namespace laplace::numbers {
namespace {

namespace reference = testing::reference;

std::string hex(std::uint32_t bits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08X", bits);
  return buf;
}

std::string chars(std::uint32_t bits) {
  const EditedReal e = edit_real(bits);
  EXPECT_GE(e.length, 8) << hex(bits);
  EXPECT_LE(e.length, 15) << hex(bits);
  return std::string(e.chars.data(), static_cast<std::size_t>(e.length));
}

struct Case {
  std::uint32_t bits;
  const char* text;
};

// The editor and the reference both give the expected characters.
void check_all(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(chars(c.bits), c.text) << "bits " << hex(c.bits);
    EXPECT_EQ(reference::edited_real(c.bits), c.text) << "reference, bits " << hex(c.bits);
  }
}

// The editor agrees with the reference on these bits.
void expect_agrees(std::uint32_t bits) {
  EXPECT_EQ(chars(bits), reference::edited_real(bits)) << "bits " << hex(bits);
}

// Every `stride`-th 32-bit pattern from `first` (finite ones only) for
// which `hazard` holds of the reference's decimal digits; the editor must
// agree with the reference on each. Returns how many there were, so that a
// group can insist that its hazard was met.
template <typename Hazard>
int agree_where(std::uint32_t first, std::uint32_t stride, Hazard hazard) {
  int met = 0;
  for (std::uint64_t b = first; b <= 0xFFFFFFFFu; b += stride) {
    const auto bits = static_cast<std::uint32_t>(b);
    if (((bits >> 23) & 0xFFU) == 0xFFU || (bits & 0x7FFFFFFFU) == 0) continue;
    if (!hazard(bits)) continue;
    ++met;
    expect_agrees(bits);
  }
  return met;
}

// The 32-bit reals next to every power of ten from 1E-45 to 1E38, both
// signs: where the exponent changes and where the 7 digits can carry.
std::vector<std::uint32_t> beside_powers_of_ten(int ulps) {
  std::vector<std::uint32_t> out;
  for (int e = -45; e <= 38; ++e) {
    char text[16];
    std::snprintf(text, sizeof text, "1e%d", e);
    const auto near = static_cast<std::int64_t>(std::bit_cast<std::uint32_t>(std::strtof(text, nullptr)));
    for (std::int64_t b = near - ulps; b <= near + ulps; ++b) {
      if (b < 1 || b > 0x7F7FFFFF) continue;
      out.push_back(static_cast<std::uint32_t>(b));
      out.push_back(static_cast<std::uint32_t>(b) | 0x80000000U);
    }
  }
  return out;
}

// --- The digit steps, on characters ---------------------------------------
// They live in the test support (the dialogue model prints with them too);
// the tables below check them, and every group compares edit_real with them.

using reference::DecimalDigits;
using reference::digits_from_leading;
using reference::round_digits_at;
using reference::to_decimal_digits;

std::string digit_string(const DecimalDigits& d) {
  return std::string(d.digits.data(), static_cast<std::size_t>(d.count));
}

// The digits as "sign|digits|exponent", e.g. " |125|2".
std::string describe(const DecimalDigits& d) {
  return std::string(1, d.sign) + "|" + digit_string(d) + "|" + std::to_string(d.exponent) +
         (d.finite ? "" : "|special");
}

TEST(RealEditing, EachFormRoundingAndSpecialText) {
  check_all({
      {0x3F800000, "1.000000"},         // 1.0
      {0x3F000000, "5.000000E-01"},     // 0.5
      {0x41480000, "12.500000"},        // 12.5
      {0x3DCCCCCD, "1.000000E-01"},     // 0.1 (0.100000001490116...)
      {0x40555555, "3.333333"},         // 3.3333333 (3.33333325...)
      {0x4B189680, "1.000000E+07"},     // 1.0E7
      {0x3C23D70A, "1.000000E-02"},     // 1.0E-2 (0.00999999977...)
      {0xC0500000, "-3.250000"},        // -3.25
      {0x47F1205A, "123456.700000"},    // 123456.7 (123456.703125)
      {0x00000000, "0.000000E+00"},     // 0.0
      {0x80000000, "0.000000E+00"},     // -0.0
      {0x40C80000, "6.250000"},         // 6.25
      {0x447A0800, "1000.125000"},      // 1000.125
      {0x3F800004, "1.000000"},         // 1.0000005 (1.00000047...)
      {0x3F7FFFFF, "9.999999E-01"},     // 0.99999994, largest below 1
      {0x4B18967F, "9999999.000000"},   // 9999999.0
      {0x4B800000, "1.677722E+07"},     // 16777216.0
      {0x4996B43C, "1234568.000000"},   // 1234567.5
      {0xC996B43C, "-1234568.000000"},  // -1234567.5
      {0x4AFFFFFF, "8388608.000000"},   // 8388607.5
      {0x497423FF, "999999.900000"},    // 999999.94 (999999.9375)
      {0xBAA1D132, "-1.234567E-03"},    // -0.001234567
      {0x37D1B717, "2.500000E-05"},     // 2.5E-5 (2.49999993...E-5)
      {0xE0AD78EC, "-1.000000E+20"},    // -1.0E20
      {0x38000000, "3.051758E-05"},     // 2^-15
      {0x00000001, "1.401298E-45"},     // smallest positive
      {0x7F7FFFFF, "3.402823E+38"},     // largest
      {0x7F800000, "1#INF........"},    // +infinity
      {0xFF800000, "1#INF........"},    // -infinity
      {0x7FC00000, "1#QNAN......."},
      {0xFFC00000, "1#IND........"},
  });
}

// The form follows the exponent before the rounding: fixed for 1 <= |v| < 10^7.
TEST(RealEditing, FixedAndExponentFormBoundary) {
  check_all({
      {0x3F7FFFFF, "9.999999E-01"},      // 0.99999994: exponent 0
      {0xBF7FFFFF, "-9.999999E-01"},     // -0.99999994
      {0x3F7FFFFE, "9.999999E-01"},      // 0.99999988
      {0x3F800000, "1.000000"},          // 1.0: exponent 1
      {0xBF800000, "-1.000000"},         // -1.0
      {0x4B18967F, "9999999.000000"},    // 9999999.0: exponent 7
      {0xCB18967F, "-9999999.000000"},   // the longest fixed form, 15 characters
      {0x4B189680, "1.000000E+07"},      // 10000000.0: exponent 8
      {0xCB189680, "-1.000000E+07"},     // -10000000.0
      {0x4B189681, "1.000000E+07"},      // 10000001.0
      {0x4B000000, "8388608.000000"},    // 2^23
      {0x4C000000, "3.355443E+07"},      // 2^25
  });
}

// The fixed form has as many integer digits as the exponent: each decade.
TEST(RealEditing, IntegerDigitsFollowTheExponent) {
  check_all({
      {0x411FFFFF, "9.999999"},          // 9.99999905 (largest below 10)
      {0x41200000, "10.000000"},
      {0x42C7FFFF, "99.999990"},         // 99.9999924
      {0x42C80000, "100.000000"},
      {0x4479FFFF, "999.999900"},        // 999.999939
      {0x447A0000, "1000.000000"},
      {0x461C3FFF, "9999.999000"},       // 9999.99902
      {0x461C4000, "10000.000000"},
      {0x47C34FFF, "99999.990000"},      // 99999.9921875
      {0x47C35000, "100000.000000"},
      {0x49742400, "1000000.000000"},
      {0x4CBEBC1F, "9.999999E+07"},      // 99999992
      {0x4CBEBC20, "1.000000E+08"},
      {0x501502F8, "9.999999E+09"},      // 9999998976
      {0x501502F9, "1.000000E+10"},      // 10^10, exact
  });
}

// The 8th digit decides, half up on the decimal digits (away from zero),
// never to even.
TEST(RealEditing, SevenDigitRoundingIsHalfUp) {
  check_all({
      {0x4996B434, "1234567.000000"},    // 1234566.5: ties to even would keep 6
      {0x4996B43C, "1234568.000000"},    // 1234567.5
      {0xC996B434, "-1234567.000000"},   // -1234566.5
      {0x4B3C6141, "1.234567E+07"},      // 12345665: ties to even would give ...66
      {0x4B3C614B, "1.234568E+07"},      // 12345675
      {0x4B7FFFFF, "1.677722E+07"},      // 16777215
      {0x3A000000, "4.882813E-04"},      // 2^-11 = 0.00048828125 exactly
      {0xBA000000, "-4.882813E-04"},     // -2^-11
      {0x3F9E0651, "1.234568"},          // 1.2345678 (1.23456776...)
      {0x3F9DF3B6, "1.234000"},          // 1.234 (1.23399996...)
      {0x3E4CCCCD, "2.000000E-01"},      // 0.2 (0.200000003...)
  });
}

// A carry through the 7 shown digits gives 1.000000 and a larger exponent.
// In the fixed range no 32-bit real reaches one (a one-off run over every
// 32-bit pattern found none), so the carries there stop before the first digit.
TEST(RealEditing, SevenDigitCarryThroughNines) {
  check_all({
      {0x3C23D70A, "1.000000E-02"},      // 0.00999999977...: exponent -2 becomes -1
      {0x3A83126F, "1.000000E-03"},      // 0.001 (1.00000004...E-3): no carry
      {0x0C01CEB3, "1.000000E-31"},      // 9.99999979...E-32
      {0x1AF1C900, "1.000000E-22"},      // 9.99999968...E-23
      {0x358637BD, "1.000000E-06"},      // 9.99999997...E-7
      {0x51BA43B7, "1.000000E+11"},      // 99999997952
      {0x5F0AC723, "1.000000E+19"},      // 9.99999998...E18
      {0x7E967699, "1.000000E+38"},      // 9.99999968...E37
      {0xFE967699, "-1.000000E+38"},
      {0x3FFFFFFF, "2.000000"},          // 1.99999988: carry through six nines
      {0xBFFFFFFF, "-2.000000"},
  });
}

// The exact digits, cut after 18 and rounded half up to 17, trailing zeros dropped.
TEST(RealEditing, DecimalDigitsOfTheExactValue) {
  struct DigitsCase {
    std::uint32_t bits;
    const char* expected;  // sign|digits|exponent
  };
  for (const DigitsCase& c : {
           DigitsCase{0x3F800000, " |1|1"},                     // 1.0
           DigitsCase{0x41480000, " |125|2"},                   // 12.5
           DigitsCase{0xC0500000, "-|325|1"},                   // -3.25
           DigitsCase{0x3DCCCCCD, " |10000000149011612|0"},     // 0.1: 18th digit 9 rounds up
           DigitsCase{0x40555555, " |33333332538604736|1"},     // ...047363: 18th digit 3 is cut
           DigitsCase{0x47F1205A, " |123456703125|6"},          // 123456.703125
           DigitsCase{0x38000000, " |30517578125|-4"},          // 2^-15
           DigitsCase{0x501502F9, " |1|11"},                    // 10^10
           DigitsCase{0x4B800000, " |16777216|8"},              // 2^24
           DigitsCase{0x3F7FFFFF, " |99999994039535522|0"},     // 0.999999940395355224
           DigitsCase{0x00000000, " |0|0"},
           DigitsCase{0x80000000, " |0|0"},                     // -0.0: sign blank
       }) {
    EXPECT_EQ(describe(to_decimal_digits(c.bits)), c.expected) << hex(c.bits);
    expect_agrees(c.bits);
  }
}

// An estimate of E from the binary exponent is E or E - 1: both sides of
// every power of ten that a 32-bit real holds exactly, and the limits. The
// table checks the reference's exact digits; the editor must then print
// what they give, here and within 3 steps of every power of ten.
TEST(RealEditing, LeadingDigitsAtPowersOfTen) {
  struct LeadCase {
    std::uint32_t bits;
    std::uint64_t digits;
    int exponent;
    const char* text;
  };
  for (const LeadCase& c : {
           LeadCase{0x3F7FFFFF, 999999940395355224ULL, 0, "9.999999E-01"},   // below 1
           LeadCase{0x3F800000, 100000000000000000ULL, 1, "1.000000"},       // 1
           LeadCase{0x411FFFFF, 999999904632568359ULL, 1, "9.999999"},
           LeadCase{0x41200000, 100000000000000000ULL, 2, "10.000000"},      // 10
           LeadCase{0x4479FFFF, 999999938964843750ULL, 3, "999.999900"},
           LeadCase{0x447A0000, 100000000000000000ULL, 4, "1000.000000"},    // 1000
           LeadCase{0x4B18967F, 999999900000000000ULL, 7, "9999999.000000"},
           LeadCase{0x4B189680, 100000000000000000ULL, 8, "1.000000E+07"},   // 10^7
           LeadCase{0x501502F8, 999999897600000000ULL, 10, "9.999999E+09"},
           LeadCase{0x501502F9, 100000000000000000ULL, 11, "1.000000E+10"},  // 10^10
           LeadCase{0x5D5E0B6B, 999999984306749440ULL, 18, "1.000000E+18"},  // 999999984306749440, exact
           LeadCase{0x53800000, 109951162777600000ULL, 13, "1.099512E+12"},  // 2^40: the product is shifted left
           LeadCase{0x5D000000, 576460752303423488ULL, 18, "5.764608E+17"},  // 2^59: last binary exponent multiplied
           LeadCase{0x5D800000, 115292150460684697ULL, 19, "1.152922E+18"},  // 2^60: first one divided by 5^q
           LeadCase{0x00000001, 140129846432481707ULL, -44, "1.401298E-45"}, // 2^-149
           LeadCase{0x00000002, 280259692864963414ULL, -44, "2.802597E-45"},
           LeadCase{0x007FFFFF, 117549421069244107ULL, -37, "1.175494E-38"}, // largest subnormal
           LeadCase{0x00800000, 117549435082228750ULL, -37, "1.175494E-38"}, // smallest normal
           LeadCase{0x7F7FFFFF, 340282346638528859ULL, 39, "3.402823E+38"},  // largest
           LeadCase{0x7F000000, 170141183460469231ULL, 39, "1.701412E+38"},  // 2^127
       }) {
    const reference::LeadingDigits l = reference::exact_leading_digits(c.bits);
    EXPECT_EQ(l.digits, c.digits) << hex(c.bits);
    EXPECT_EQ(l.exponent, c.exponent) << hex(c.bits);
    // The sign bit does not change the digits.
    const reference::LeadingDigits n = reference::exact_leading_digits(c.bits | 0x80000000U);
    EXPECT_EQ(n.digits, c.digits) << hex(c.bits);
    EXPECT_EQ(n.exponent, c.exponent) << hex(c.bits);
    expect_agrees(c.bits);
    expect_agrees(c.bits | 0x80000000U);
    EXPECT_EQ(chars(c.bits), c.text) << hex(c.bits);
    EXPECT_EQ(chars(c.bits | 0x80000000U), std::string("-") + c.text) << hex(c.bits);
  }
  for (const std::uint32_t bits : beside_powers_of_ten(3)) expect_agrees(bits);
}

// Magnitudes from 2^-33 up to 2^60 take a product of two words, the others
// the multi-word integer or a division: both sides of both edges, and the
// binary exponents where the shift of the product turns from right to left.
TEST(RealEditing, EdgesOfTheTwoWordProduct) {
  check_all({
      {0x2E800000, "5.820766E-11"},      // 2^-34: multi-word
      {0x2EFFFFFF, "1.164153E-10"},      // largest below 2^-33
      {0x2F000000, "1.164153E-10"},      // 2^-33: two words, the longest shift right
      {0x2F000001, "1.164153E-10"},
      {0x2F5E3A1B, "2.021143E-10"},
      {0x2F7FFFFF, "2.328306E-10"},
      {0x5CFEDCBA, "5.738987E+17"},
      {0x5D000000, "5.764608E+17"},      // 2^59
      {0x5D7FFFFF, "1.152921E+18"},      // largest below 2^60: 19 digits, divided by 10
      {0xDD7FFFFF, "-1.152921E+18"},
      {0x5D800000, "1.152922E+18"},      // 2^60: a division by 5^q
      {0x5D800001, "1.152922E+18"},
      {0x43000000, "128.000000"},        // 2^7: shifted right by one
      {0x437FFFFF, "256.000000"},        // 255.999985
      {0x43800000, "256.000000"},        // 2^8: not shifted
      {0xC3800001, "-256.000000"},       // 256.000031
  });
}

// The 18 -> 17 rounding. No 32-bit real has 17 nines followed by a digit of 5
// or more (a one-off run over every 32-bit pattern found none), so these
// start from 18 digits.
TEST(RealEditing, SeventeenDigitRoundingAndCarry) {
  struct RoundCase {
    std::uint64_t digits18;
    int exponent;
    const char* expected;  // sign|digits|exponent
  };
  for (const RoundCase& c : {
           RoundCase{999999999999999995ULL, 3, " |1|4"},                    // through 17 nines
           RoundCase{999999999999999999ULL, -5, " |1|-4"},
           RoundCase{999999999999999994ULL, 3, " |99999999999999999|3"},    // 4: cut
           RoundCase{123456789012345675ULL, 1, " |12345678901234568|1"},
           RoundCase{123456789012345674ULL, 1, " |12345678901234567|1"},
           RoundCase{100000000000000004ULL, 7, " |1|7"},                    // zeros dropped
           RoundCase{100000000000000005ULL, 7, " |10000000000000001|7"},
           RoundCase{199999999999999995ULL, 2, " |2|2"},                    // carry, no new digit
           RoundCase{120000000000000000ULL, 2, " |12|2"},
       }) {
    const DecimalDigits d = digits_from_leading(' ', reference::LeadingDigits{c.digits18, c.exponent});
    EXPECT_EQ(describe(d), c.expected) << c.digits18;
  }
  EXPECT_EQ(describe(digits_from_leading('-', {999999999999999995ULL, 3})), "-|1|4");
  // The 32-bit reals whose 18th digit rounds the 17th up through a 9, and
  // those whose 18th digit is cut just below it: the editor prints what the
  // steps above give.
  auto eighteen = [](std::uint32_t bits) {
    char d18[24];
    std::snprintf(d18, sizeof d18, "%018llu",
                  static_cast<unsigned long long>(reference::exact_leading_digits(bits).digits));
    return std::string(d18);
  };
  EXPECT_GT(agree_where(11, 40009, [&](std::uint32_t b) { const auto d = eighteen(b); return d[16] == '9' && d[17] >= '5'; }), 1000);
  EXPECT_GT(agree_where(13, 40009, [&](std::uint32_t b) { return eighteen(b)[17] == '4'; }), 1000);
}

// Two roundings, each half up: a 17-digit carry can change the 7th digit or
// make an 8th digit of 5 that the exact value does not have. A one-off run
// over every 32-bit pattern found no 32-bit real in either case, so these
// start from 18 digits.
TEST(RealEditing, DoubleRoundingEighteenSeventeenSeven) {
  // 1234567|4999999999|5 (18 digits): the 17 digits are 12345675000000000,
  // so the 8th digit becomes 5 and the 7 digits round up, although the exact value
  // lies below the half.
  DecimalDigits d = digits_from_leading(' ', {123456749999999995ULL, 1});
  EXPECT_EQ(describe(d), " |12345675|1");
  EXPECT_FALSE(round_digits_at(d, 7));
  EXPECT_EQ(describe(d), " |1234568|1");

  // 1234567|9999999999|5: the 17-digit carry changes the 7th digit itself,
  // and 7 digits are left.
  d = digits_from_leading(' ', {123456799999999995ULL, 1});
  EXPECT_EQ(describe(d), " |1234568|1");
  EXPECT_FALSE(round_digits_at(d, 7));
  EXPECT_EQ(describe(d), " |1234568|1");

  // 9999999|9999999999|5: the carry runs through 17 nines at the first
  // rounding; the exponent grows there, and nothing is left to round at 7.
  d = digits_from_leading('-', {999999999999999995ULL, 0});
  EXPECT_EQ(describe(d), "-|1|1");
  EXPECT_FALSE(round_digits_at(d, 7));
  EXPECT_EQ(describe(d), "-|1|1");

  // 1234567|4999999999|4: the 18th digit is cut, and the 7 digits stay.
  d = digits_from_leading(' ', {123456749999999994ULL, 1});
  EXPECT_EQ(describe(d), " |12345674999999999|1");
  EXPECT_FALSE(round_digits_at(d, 7));
  EXPECT_EQ(describe(d), " |1234567|1");

  // The 32-bit reals whose 17 digits end in an 8th digit of exactly 5, where
  // half up and ties to even part: m + 0.5 below 2^23 and the odd multiples
  // of 5 between 10^7 and 2^24, both signs; the editor prints what the two
  // roundings give.
  int halves = 0;
  for (std::int32_t m = 1000000; m < 8388608; m += 7919) {
    for (const float v : {static_cast<float>(m) + 0.5f, static_cast<float>((m + 9000000) / 10 * 10 + 5)}) {
      for (const float s : {v, -v}) {
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(s);
        const DecimalDigits digits = to_decimal_digits(bits);
        if (digits.count != 8 || digits.digits[7] != '5') continue;
        ++halves;
        expect_agrees(bits);
      }
    }
  }
  EXPECT_GT(halves, 2500);
}

TEST(RealEditing, Subnormals) {
  check_all({
      {0x00000001, "1.401298E-45"},      // 2^-149
      {0x80000001, "-1.401298E-45"},
      {0x00000002, "2.802597E-45"},
      {0x00000003, "4.203895E-45"},
      {0x000FFFFF, "1.469367E-39"},
      {0x007FFFFF, "1.175494E-38"},      // largest subnormal, 1.17549421...E-38
      {0x807FFFFF, "-1.175494E-38"},
      {0x00800000, "1.175494E-38"},      // smallest normal, 1.17549435...E-38
  });
  EXPECT_EQ(describe(to_decimal_digits(0x00000001)), " |14012984643248171|-44");
  EXPECT_EQ(describe(to_decimal_digits(0x80000001)), "-|14012984643248171|-44");
  EXPECT_EQ(describe(to_decimal_digits(0x007FFFFF)), " |11754942106924411|-37");
}

TEST(RealEditing, Limits) {
  check_all({
      {0x7F7FFFFF, "3.402823E+38"},      // 340282346638528859811704183484516925440
      {0xFF7FFFFF, "-3.402823E+38"},
      {0x7F000000, "1.701412E+38"},      // 2^127
      {0x00000001, "1.401298E-45"},
  });
  EXPECT_EQ(describe(to_decimal_digits(0x7F7FFFFF)), " |34028234663852886|39");
  EXPECT_EQ(describe(to_decimal_digits(0xFF7FFFFF)), "-|34028234663852886|39");
}

TEST(RealEditing, NegativeValues) {
  check_all({
      {0xC0500000, "-3.250000"},
      {0xBF800000, "-1.000000"},
      {0xC996B43C, "-1234568.000000"},   // 15 characters, no blank left in the field
      {0xBAA1D132, "-1.234567E-03"},     // 13 characters
      {0xE0AD78EC, "-1.000000E+20"},
      {0xBF000000, "-5.000000E-01"},
      {0x80000000, "0.000000E+00"},      // -0.0 prints like zero
  });
}

TEST(RealEditing, SpecialTexts) {
  check_all({
      {0x7F800000, "1#INF........"},     // +infinity
      {0xFF800000, "1#INF........"},     // -infinity: no sign
      {0x7FC00000, "1#QNAN......."},     // default quiet NaN, positive
      {0xFFC00000, "1#IND........"},     // the indefinite: sign set, quiet bit alone
      {0xFFC00001, "1#QNAN......."},     // not exactly the indefinite
      {0x7FC00001, "1#QNAN......."},
      {0x7FFFFFFF, "1#QNAN......."},
      {0xFFFFFFFF, "1#QNAN......."},
      {0xFFE00000, "1#QNAN......."},
      {0x7F800001, "1#SNAN......."},     // quiet bit clear, fraction not zero
      {0xFF800001, "1#SNAN......."},
      {0x7FA00000, "1#SNAN......."},
      {0x7FBFFFFF, "1#SNAN......."},
      {0xFFBFFFFF, "1#SNAN......."},
  });
  const DecimalDigits inf = to_decimal_digits(0xFF800000);
  EXPECT_FALSE(inf.finite);
  EXPECT_EQ(digit_string(inf), "1#INF");
  const DecimalDigits ind = to_decimal_digits(0xFFC00000);
  EXPECT_FALSE(ind.finite);
  EXPECT_EQ(digit_string(ind), "1#IND");
  EXPECT_EQ(digit_string(to_decimal_digits(0x7FC00000)), "1#QNAN");
  EXPECT_EQ(digit_string(to_decimal_digits(0x7F800001)), "1#SNAN");
  // round_digits_at leaves a special text alone.
  DecimalDigits snan = to_decimal_digits(0x7F800001);
  EXPECT_FALSE(round_digits_at(snan, 3));
  EXPECT_EQ(digit_string(snan), "1#SNAN");
  // Every pattern that is not finite, in steps through the fraction (both
  // quiet-bit halves and both signs): the editor prints the reference's text.
  for (std::uint32_t fraction = 0; fraction <= 0x7FFFFFU; fraction += fraction < 16 ? 1 : 4093) {
    for (const std::uint32_t high : {0x7F800000U, 0xFF800000U}) {
      expect_agrees(high | fraction);
      expect_agrees(high | fraction | 0x400000U);
    }
  }
}

// The rounding to 7 digits, one value of each kind: fewer digits than
// shown, exactly seven, the 8th digit 0 to 4 (cut, whatever follows it) and
// 5 to 9 (up, the carry running left, or through all seven digits into the
// exponent), either sign.
TEST(RealEditing, SevenDigitRoundingOfEachKind) {
  check_all({
      {0x41480000, "12.500000"},         // 12.5: three digits, zeros after them
      {0x4996B438, "1234567.000000"},    // 1234567.0: exactly seven
      {0x380033CE, "3.056582E-05"},      // 3.056582|4999939650...E-5: cut before the nines
      {0x4996B403, "1234560.000000"},    // 1234560|375: cut, the kept 0 stays
      {0x3F800003, "1.000000"},          // 1.000000|3576278687: cut to six zeros
      {0x3FA66666, "1.300000"},          // 1.299999|9523162842: up through five nines
      {0xBAAA64C2, "-1.300000E-03"},     // -1.299999|8871237040E-3: the same, negative
      {0x3C23D70A, "1.000000E-02"},      // 9.999999|7764825821E-3: through all seven
  });

  // On 32-bit reals at 7 digits: strings of 7 digits or fewer, cuts, carries
  // and carries through all 7 digits, beside every power of ten; the editor
  // prints what the rounding gives.
  int fewer = 0, cut = 0, up = 0, through = 0;
  for (const std::uint32_t bits : beside_powers_of_ten(40)) {
    DecimalDigits digits = to_decimal_digits(bits);
    const int before = digits.count;
    const char next = before > 7 ? digits.digits[7] : '0';
    const bool carried = round_digits_at(digits, 7);
    (before <= 7 ? fewer : carried ? through : next >= '5' ? up : cut) += 1;
    expect_agrees(bits);
  }
  EXPECT_GT(fewer, 0);
  EXPECT_GT(cut, 0);
  EXPECT_GT(up, 0);
  EXPECT_GT(through, 0);
}

// Every length a result can have: fixed 8 to 15, exponent 12 or 13, special 13.
TEST(RealEditing, Lengths) {
  EXPECT_EQ(edit_real(0x3F800000).length, 8);   // 1.000000
  EXPECT_EQ(edit_real(0xCB18967F).length, 15);  // -9999999.000000
  EXPECT_EQ(edit_real(0x3F000000).length, 12);  // 5.000000E-01
  EXPECT_EQ(edit_real(0xBF000000).length, 13);  // -5.000000E-01
  EXPECT_EQ(edit_real(0x7F800000).length, 13);  // 1#INF........
}

}  // namespace
}  // namespace laplace::numbers
