#include "numbers/decimal_text.h"

// The form of a real text: blanks, an optional sign, a mantissa of digits
// with at most one point and at least one digit, and an optional exponent
// (E, e, D or d with an optional sign, or a bare sign, then digits). The
// text is read once, left to right; no arithmetic beyond the digits' integer.
namespace laplace::numbers {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

DecimalText read_decimal_text(const char* text, std::size_t length) {
  DecimalText r{0, 0, 0, false, false, false};
  std::size_t k = 0;
  while (k < length && is_blank(text[k])) ++k;
  if (k < length && (text[k] == '+' || text[k] == '-')) r.negative = text[k++] == '-';

  // 1. The mantissa. Leading zeros only fix places; D takes the significant
  //    digits up to the 24th, and `place` is the place of the last one taken
  //    (a digit after the 24th still moves it when it stands before the point).
  std::int64_t place = 0;
  const auto take = [&r](char c) {
    if (r.count == MAX_SIGNIFICANT_DIGITS) return false;
    r.digits = 10 * r.digits + static_cast<unsigned>(c - '0');
    ++r.count;
    return true;
  };
  const std::size_t mantissa_start = k;
  while (k < length && text[k] == '0') ++k;
  for (; k < length && is_digit(text[k]); ++k) {
    if (!take(text[k])) ++place;
  }
  bool any_digit = k > mantissa_start;
  if (k < length && text[k] == '.') {
    const std::size_t fraction_start = ++k;
    if (r.count == 0) {
      for (; k < length && text[k] == '0'; ++k) --place;
    }
    for (; k < length && is_digit(text[k]); ++k) {
      if (take(text[k])) --place;
    }
    any_digit = any_digit || k > fraction_start;
  }
  if (!any_digit) {
    return DecimalText{0, 0, 0, false, true, true};
  }

  // 2. The exponent: a letter and an optional sign, or a bare sign, then at
  //    least one digit; otherwise the number ends before the letter or sign.
  std::int64_t exponent = 0;
  if (k < length) {
    std::size_t j = k;
    const char c = text[k];
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
      ++j;
      if (j < length && (text[j] == '+' || text[j] == '-')) ++j;
    } else if (c == '+' || c == '-') {
      ++j;
    }
    if (j > k && j < length && is_digit(text[j])) {
      const bool minus = text[j - 1] == '-';
      for (; j < length && is_digit(text[j]); ++j) {
        if (exponent <= EXPONENT_CAP) exponent = 10 * exponent + (text[j] - '0');
      }
      if (exponent > EXPONENT_CAP) exponent = EXPONENT_CAP + 1;
      if (minus) exponent = -exponent;
      k = j;
    }
  }
  r.text_left = k < length;
  r.exponent = exponent + place;
  return r;
}

}  // namespace laplace::numbers
