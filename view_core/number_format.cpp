/*
 * Formats doubles as decimal text without the C library's conversions. expand finds a finite
 * double's exact decimal digits by putting its integer significand in a base-10^9 Digits and
 * multiplying by 5 or 2 once per step of the binary exponent. significant rounds those digits half
 * up to a given count and picks plain or E notation by size, hundredths rounds to two decimals,
 * and decimal_text writes an integer times a power of ten. plain_form and exponent_form lay out
 * the text for significant and decimal_text.
 */
#include "view_core/number_format.h"

#include <bit>
#include <cmath>
#include <vector>

namespace laplace::view {
namespace {

// A non-negative integer in base 10^9, least significant limb first.
class Digits {
 public:
  // The do-while keeps one limb even for zero, so text() always has a last limb.
  explicit Digits(std::uint64_t v) {
    do {
      limbs_.push_back(static_cast<std::uint32_t>(v % BASE));
      v /= BASE;
    } while (v != 0);
  }
  // *this x factor, for a factor of at most 10: a limb times it plus the
  // carry stays below 10^10 + 10.
  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t x = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(x % BASE);
      carry = x / BASE;
    }
    while (carry != 0) {
      limbs_.push_back(static_cast<std::uint32_t>(carry % BASE));
      carry /= BASE;
    }
  }
  std::string text() const {
    // The top limb is written unpadded and each lower limb is padded to nine digits: limbs [5, 1]
    // give "1" then "000000005".
    std::string out = std::to_string(limbs_.back());
    for (std::size_t k = limbs_.size() - 1; k-- > 0;) {
      const std::string part = std::to_string(limbs_[k]);
      out += std::string(9 - part.size(), '0') + part;
    }
    return out;
  }

 private:
  static constexpr std::uint64_t BASE = 1'000'000'000;
  std::vector<std::uint32_t> limbs_;
};

// |v| = 0.d1 d2 ... x 10^exponent exactly, for a finite v other than zero.
struct Expansion {
  std::string digits;
  int exponent = 0;
};

Expansion expand(double v) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
  // A subnormal has no implicit bit and the fixed exponent -1074; a normal number adds bit 52 and
  // takes biased - 1075.
  int q = -1074;  // |v| = m x 2^q
  if (biased != 0) {
    m |= std::uint64_t{1} << 52;
    q = biased - 1075;
  }
  Digits n(m);
  // m x 2^q = m x 5^-q x 10^q for q < 0.
  for (int k = 0; k < (q < 0 ? -q : q); ++k) n.multiply(q < 0 ? 5 : 2);
  Expansion e{n.text(), 0};
  e.exponent = static_cast<int>(e.digits.size()) + (q < 0 ? q : 0);
  return e;
}

std::string exponent_form(const std::string& digits, int exponent, bool negative) {
  std::string out = negative ? "-" : "";
  out += digits[0];
  if (digits.size() > 1) {
    out += '.';
    out += digits.substr(1);
  }
  // 0.d1 d2 ... x 10^e equals d1.d2 ... x 10^(e - 1); the exponent gets at least two digits, as in
  // 1.5E+08.
  const int printed = exponent - 1;
  out += printed < 0 ? "E-" : "E+";
  const std::string e = std::to_string(printed < 0 ? -printed : printed);
  return out + (e.size() < 2 ? "0" : "") + e;
}

// digits (no trailing zeros) x 10^(exponent - size): 0.d1 d2 ... x 10^exponent.
std::string plain_form(const std::string& digits, int exponent, bool negative) {
  std::string out = negative ? "-" : "";
  const int n = static_cast<int>(digits.size());
  // For digits "25" with exponent -1, this gives 0.025.
  if (exponent <= 0) return out + "0." + std::string(static_cast<std::size_t>(-exponent), '0') + digits;
  if (exponent >= n) return out + digits + std::string(static_cast<std::size_t>(exponent - n), '0');
  return out + digits.substr(0, static_cast<std::size_t>(exponent)) + "." +
         digits.substr(static_cast<std::size_t>(exponent));
}

std::string trimmed(std::string digits) {
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  return digits;
}

}  // namespace

std::string significant(double v, int digits) {
  if (!std::isfinite(v)) return "";
  if (v == 0.0) return "0";
  Expansion e = expand(v);
  const auto keep = static_cast<std::size_t>(digits);
  if (e.digits.size() > keep) {
    // The expansion is exact, so a first dropped digit of 5 or more means half or more: rounding
    // is half up in magnitude.
    const bool up = e.digits[keep] >= '5';
    e.digits.resize(keep);
    if (up) {
      std::size_t k = keep;
      while (k > 0 && e.digits[k - 1] == '9') e.digits[--k] = '0';
      if (k == 0) {
        e.digits.insert(e.digits.begin(), '1');
        e.digits.pop_back();
        ++e.exponent;
      } else {
        ++e.digits[k - 1];
      }
    }
  }
  const std::string d = trimmed(e.digits);
  // 1E-4 <= |v| < 1E+7: exponent -3 to 7.
  if (e.exponent >= -3 && e.exponent <= 7) return plain_form(d, e.exponent, v < 0);
  return exponent_form(d, e.exponent, v < 0);
}

std::string hundredths(double v) {
  // Rounds half up on the double product v x 100; a cent count that is not finite or reaches 9e15
  // gives "0".
  const double n = std::floor(v * 100.0 + 0.5);
  if (!std::isfinite(n) || std::fabs(n) >= 9.0e15) return "0";
  const auto whole = static_cast<std::int64_t>(n);
  const std::uint64_t magnitude = whole < 0 ? 0 - static_cast<std::uint64_t>(whole) : static_cast<std::uint64_t>(whole);
  std::string out = whole < 0 ? "-" : "";
  out += std::to_string(magnitude / 100);
  const std::uint64_t cents = magnitude % 100;
  // Zero cents print no point, and a trailing zero is dropped: 1.5 prints 1.5 and 2 prints 2.
  if (cents != 0) {
    out += '.';
    out += static_cast<char>('0' + cents / 10);
    if (cents % 10 != 0) out += static_cast<char>('0' + cents % 10);
  }
  return out;
}

std::string decimal_text(std::int64_t digits, int exponent) {
  // Trailing zeros move into the exponent: digits 20 with exponent -2 become 2 with exponent -1,
  // so e = 0 and plain_form gives 0.2; plain form covers e from -4 to 7.
  if (digits == 0) return "0";
  const std::uint64_t magnitude = digits < 0 ? 0 - static_cast<std::uint64_t>(digits) : static_cast<std::uint64_t>(digits);
  std::string d = std::to_string(magnitude);
  // Trailing zeros move into the exponent.
  while (d.size() > 1 && d.back() == '0') {
    d.pop_back();
    ++exponent;
  }
  const int e = static_cast<int>(d.size()) + exponent;  // 0.d1 d2 ... x 10^e
  if (e >= -4 && e <= 7) return plain_form(d, e, digits < 0);
  return exponent_form(d, e, digits < 0);
}

}  // namespace laplace::view
