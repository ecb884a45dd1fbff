// The printed form of a 32-bit real, worked out from the rules of real
// editing on characters, apart from the program's editor: the exact decimal
// digits come from the C library's printf("%.*e") of the widened double
// (glibc prints the exact expansion of a binary value), and every later step
// (cut to 18, round half up to 17, choose the form, round half up to 7, lay
// out the characters) is done on digit characters. The real-editing tests
// compare edit_real with it; the dialogue model prints its values with it.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace laplace::testing::reference {

inline constexpr int DIGIT_STRING_LENGTH = 17;

struct DecimalDigits {
  char sign;            // ' ' or '-'; for a value that is not finite, its sign bit
  int exponent;         // value = 0.d1 d2 ... x 10^exponent, d1 != 0 (0 for zero and specials)
  int count;            // digits held, 1 to 17 (or the special text's length)
  std::array<char, DIGIT_STRING_LENGTH> digits;  // '0'..'9', or the special text
  bool finite;
};

// The first 18 significant digits of a finite value other than zero, cut,
// and E with 10^(E-1) <= |value| < 10^E.
struct LeadingDigits {
  std::uint64_t digits;  // 10^17 <= digits < 10^18
  int exponent;
};

// Exact for every 32-bit real: 120 digits after the first hold the whole
// expansion of any of them (the smallest, 2^-149, has 105 significant digits).
inline LeadingDigits exact_leading_digits(std::uint32_t bits) {
  const double wide = static_cast<double>(std::bit_cast<float>(bits & 0x7FFFFFFFU));
  char buf[160];
  std::snprintf(buf, sizeof buf, "%.120e", wide);
  char d18[19];
  d18[0] = buf[0];
  std::memcpy(d18 + 1, buf + 2, 17);
  d18[18] = '\0';
  return {std::strtoull(d18, nullptr, 10), std::atoi(buf + 3 + 120) + 1};
}

// The 18 leading digits, cut after 17 and rounded half up, trailing zeros dropped.
inline DecimalDigits digits_from_leading(char sign, LeadingDigits leading) {
  char d18[24];
  std::snprintf(d18, sizeof d18, "%018llu", static_cast<unsigned long long>(leading.digits));
  DecimalDigits d{};
  d.sign = sign;
  d.exponent = leading.exponent;
  d.finite = true;
  std::memcpy(d.digits.data(), d18, DIGIT_STRING_LENGTH);
  if (d18[17] >= '5') {
    int i = DIGIT_STRING_LENGTH - 1;
    while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') d.digits[static_cast<std::size_t>(i--)] = '0';
    if (i >= 0) {
      ++d.digits[static_cast<std::size_t>(i)];
    } else {
      d.digits[0] = '1';
      ++d.exponent;
    }
  }
  d.count = DIGIT_STRING_LENGTH;
  while (d.count > 1 && d.digits[static_cast<std::size_t>(d.count - 1)] == '0') --d.count;
  return d;
}

inline void set_text(DecimalDigits& d, const char* text) {
  d.count = static_cast<int>(std::strlen(text));
  std::memcpy(d.digits.data(), text, static_cast<std::size_t>(d.count));
}

// The decimal form of a 32-bit real: its digits, or its special text.
inline DecimalDigits to_decimal_digits(std::uint32_t bits) {
  const char sign = (bits >> 31) != 0 ? '-' : ' ';
  const std::uint32_t fraction = bits & 0x7FFFFFU;
  DecimalDigits d{};
  d.sign = sign;
  if (((bits >> 23) & 0xFFU) == 0xFFU) {
    if (fraction != 0 && (fraction & 0x400000U) == 0) {
      set_text(d, "1#SNAN");
    } else if (bits == 0xFFC00000U) {
      set_text(d, "1#IND");
    } else if (fraction == 0) {
      set_text(d, "1#INF");
    } else {
      set_text(d, "1#QNAN");
    }
    return d;
  }
  if ((bits & 0x7FFFFFFFU) == 0) {
    d.sign = ' ';
    d.finite = true;
    set_text(d, "0");
    return d;
  }
  return digits_from_leading(sign, exact_leading_digits(bits));
}

// Keeps `p` digits (p >= 1), rounding half up; true when a carry added a new
// leading digit. A string of p digits or fewer, or a special text, is left
// alone; a value's first digit is never 0.
inline bool round_digits_at(DecimalDigits& d, int p) {
  if (!d.finite || d.count <= p) return false;
  const char next = d.digits[static_cast<std::size_t>(p)];
  d.count = p;
  if (next < '5') return false;
  int i = p - 1;
  while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
    d.digits[static_cast<std::size_t>(i)] = '0';
    --i;
  }
  if (i >= 0) {
    ++d.digits[static_cast<std::size_t>(i)];
    return false;
  }
  // Through all p digits: 1 followed by p zeros (p < count <= 17, so it fits).
  d.digits[static_cast<std::size_t>(p)] = '0';
  d.digits[0] = '1';
  d.count = p + 1;
  ++d.exponent;
  return true;
}

// The characters of the real with these bits, from the steps above: the form
// chosen on the exponent before the 7-digit rounding, "0" past the digits'
// end, the exponent form's exponent with a sign and two digits.
inline std::string edited_real(std::uint32_t bits) {
  DecimalDigits d = to_decimal_digits(bits);
  if (!d.finite) {
    std::string text(d.digits.data(), static_cast<std::size_t>(d.count));
    return text + std::string(13 - text.size(), '.');
  }
  const bool fixed = d.exponent >= 1 && d.exponent <= 7;
  round_digits_at(d, 7);
  auto digit = [&d](int k) { return k < d.count ? d.digits[static_cast<std::size_t>(k)] : '0'; };
  std::string text = d.sign == '-' ? "-" : "";
  int k = 0;
  if (fixed) {
    while (k < d.exponent) text += digit(k++);
  } else {
    text += digit(k++);
  }
  text += '.';
  for (int end = k + 6; k < end;) text += digit(k++);
  if (!fixed) {
    char e[16];
    const bool zero = d.count == 1 && d.digits[0] == '0';
    std::snprintf(e, sizeof e, "E%+03d", zero ? 0 : d.exponent - 1);
    text += e;
  }
  return text;
}

inline std::string printed(float value) { return edited_real(std::bit_cast<std::uint32_t>(value)); }

}  // namespace laplace::testing::reference
