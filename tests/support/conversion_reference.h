// What a value text gives a 32-bit integer or a 32-bit real variable, worked
// out from the rules of numeric text conversion apart from the program: the
// integer with 64-bit arithmetic, the real by rebuilding the text as D e E
// (at most 24 significant digits, the exponent capped as the rules cap it)
// for the C library's strtod, then the 32-bit range check and rounding.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace laplace::testing::reference {

// The error number a text causes for its variable, or 0; and the value.
struct Converted {
  int error;
  std::int32_t integer;
  float real;
};

inline bool decimal_digit(char c) { return c >= '0' && c <= '9'; }

inline Converted integer_of_text(std::string_view t) {
  if (t == "-2147483648") return {0, INT32_MIN, 0.0f};
  std::size_t k = 0;
  bool minus = false;
  if (k < t.size() && (t[k] == '+' || t[k] == '-')) minus = t[k++] == '-';
  std::int64_t value = 0;
  for (; k < t.size() && t[k] != '\x1a' && t[k] != '#'; ++k) {
    if (!decimal_digit(t[k])) return {6101, 0, 0.0f};
    value = 10 * value + (t[k] - '0');
    if (value > 2147483647) return {6100, 0, 0.0f};
  }
  if (k == t.size() || t[k] == '\x1a') {
    return {0, static_cast<std::int32_t>(minus ? -value : value), 0.0f};
  }
  // Radix notation: the digits so far are the base, 0 meaning 16.
  const std::int64_t base = value == 0 ? 16 : value;
  if (base < 2 || base > 36) return {6303, 0, 0.0f};
  std::uint64_t pattern = 0;
  for (++k; k < t.size() && t[k] != '\x1a'; ++k) {
    const char c = t[k];
    if (c == '#') return {6302, 0, 0.0f};
    int digit = 99;
    if (decimal_digit(c)) digit = c - '0';
    if (c >= 'a' && c <= 'z') digit = c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') digit = c - 'A' + 10;
    if (digit >= base) return {6101, 0, 0.0f};
    // The radix limit: base 10 stays within the positive 32-bit range.
    const std::uint64_t limit = base == 10 ? 214748364u : 0xFFFFFFFFu / static_cast<std::uint64_t>(base);
    if (pattern > limit) return {6100, 0, 0.0f};
    pattern = static_cast<std::uint64_t>(base) * pattern + static_cast<std::uint64_t>(digit);
    if (pattern > 0xFFFFFFFFu) return {6100, 0, 0.0f};
  }
  const auto bits = static_cast<std::uint32_t>(minus ? (0x100000000u - pattern) & 0xFFFFFFFFu : pattern);
  return {0, static_cast<std::int32_t>(bits), 0.0f};
}

inline Converted real_of_text(std::string_view t) {
  std::size_t k = 0;
  while (k < t.size() && (t[k] == ' ' || t[k] == '\t' || t[k] == '\r' || t[k] == '\n')) ++k;
  bool minus = false;
  if (k < t.size() && (t[k] == '+' || t[k] == '-')) minus = t[k++] == '-';
  // The mantissa: digits with at most one point, at least one digit.
  std::string kept;       // significant digits, at most 24
  long long place = 0;    // power of ten of the last digit kept
  bool seen_digit = false, point = false, significant = false;
  std::size_t integer_digits = 0;
  {
    std::size_t m = k;
    while (m < t.size() && (decimal_digit(t[m]) || (t[m] == '.' && !point))) {
      if (t[m] == '.') {
        point = true;
      } else {
        seen_digit = true;
        if (!point) ++integer_digits;
      }
      ++m;
    }
    if (!seen_digit) return {6103, 0, 0.0f};
    // Places: the first integer digit is 10^(integer_digits - 1).
    long long position = static_cast<long long>(integer_digits) - 1;
    for (std::size_t q = k; q < m; ++q) {
      if (t[q] == '.') continue;
      if (t[q] != '0') significant = true;
      if (significant && kept.size() < 24) {
        kept += t[q];
        place = position;
      }
      --position;
    }
    k = m;
  }
  // The exponent: a letter E, e, D or d with an optional sign, or a sign
  // right after the mantissa, then digits; otherwise the number ends here.
  long long exponent = 0;
  {
    std::size_t m = k;
    bool exponent_minus = false;
    bool form = false;
    if (m < t.size() && (t[m] == 'E' || t[m] == 'e' || t[m] == 'D' || t[m] == 'd')) {
      ++m;
      if (m < t.size() && (t[m] == '+' || t[m] == '-')) exponent_minus = t[m++] == '-';
      form = true;
    } else if (m < t.size() && (t[m] == '+' || t[m] == '-')) {
      exponent_minus = t[m++] == '-';
      form = true;
    }
    if (form && m < t.size() && decimal_digit(t[m])) {
      while (m < t.size() && decimal_digit(t[m])) {
        exponent = exponent * 10 + (t[m++] - '0');
        if (exponent > 5200) exponent = 5201;
      }
      if (exponent_minus) exponent = -exponent;
      k = m;
    }
  }
  const bool text_left = k < t.size();
  // D without its trailing zeros, and E.
  while (!kept.empty() && kept.back() == '0') {
    kept.pop_back();
    ++place;
  }
  double wide = 0.0;
  if (!kept.empty()) {
    const long long e = exponent + place;
    if (e > 5200) return {6102, 0, 0.0f};
    if (e >= -5200) {
      char text[64];
      std::snprintf(text, sizeof text, "%se%lld", kept.c_str(), e);
      wide = std::strtod(text, nullptr);
      if (wide > 1.7976931348623157e308) return {6102, 0, 0.0f};
    }
  }
  if (minus) wide = -wide;
  if (text_left) return {6103, 0, 0.0f};
  // The 32-bit range ends one unit in the last place above the largest 32-bit real.
  const double bound = std::bit_cast<double>(std::uint64_t{0x47EFFFFFE0000001});
  if (wide > bound || wide < -bound) return {6104, 0, 0.0f};
  return {0, 0, static_cast<float>(wide)};
}

}  // namespace laplace::testing::reference
