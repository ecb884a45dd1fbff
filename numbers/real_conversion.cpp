#include "numbers/real_conversion.h"

#include <bit>

#include "numbers/decimal_text.h"
#include "numbers/decimal_to_binary.h"

// A real text to the nearest 64-bit real (the text read by decimal_text, the
// value rounded by decimal_to_binary), and that real on to a 32-bit variable,
// in integer arithmetic throughout: the locale, errno and the processor's
// rounding mode, precision and traps play no part.
namespace laplace::numbers {
namespace {

constexpr std::uint64_t SIGN_BIT = std::uint64_t{1} << 63;

// One 64-bit unit above the largest 32-bit real, 0x47EFFFFFE0000000: the
// largest magnitude a 32-bit variable accepts.
constexpr std::uint64_t SINGLE_BOUND_BITS = 0x47EFFFFFE0000001u;

// Rounds a finite 64-bit magnitude of at most SINGLE_BOUND_BITS to the
// nearest 32-bit real, ties to even. No rounding reaches infinity: the bound
// lies below the halfway point 0x47EFFFFFF0000000 above the largest 32-bit real.
std::uint32_t narrow_to_single(std::uint64_t magnitude) {
  const int biased = static_cast<int>(magnitude >> 52);
  // A subnormal 64-bit real (below 2^-1022) is far below 2^-150, half the
  // least 32-bit subnormal: it becomes zero.
  if (biased == 0) return 0;
  // The 53-bit significand with its leading bit, moved to the top of a word.
  const std::uint64_t m = (magnitude << 11) | (std::uint64_t{1} << 63);
  return static_cast<std::uint32_t>(round_to_nearest_even(m, biased - 1023, false, BINARY32).bits);
}

}  // namespace

RealResult convert_real_text(const char* text, std::size_t length) {
  const DecimalText t = read_decimal_text(text, length);
  const std::uint64_t sign = t.negative ? SIGN_BIT : 0;
  RealResult r{std::bit_cast<double>(sign), t.no_number, false, false, t.text_left};
  if (t.count == 0) return r;  // no number, or D = 0: a zero of the text's sign
  const RoundedReal b = decimal_to_binary(t.digits, t.count, t.exponent);
  r.value = std::bit_cast<double>(sign | b.bits);
  r.overflow = b.overflow;
  r.underflow = b.underflow;
  return r;
}

Real32Result store_real32(const char* text, std::size_t length) {
  const RealResult r = convert_real_text(text, length);
  if (r.overflow) return {0.0f, Real32Status::beyond_double};
  if (r.text_left) return {0.0f, Real32Status::not_a_number};
  const auto bits = std::bit_cast<std::uint64_t>(r.value);
  const std::uint64_t magnitude = bits & ~SIGN_BIT;
  if (magnitude > SINGLE_BOUND_BITS) return {0.0f, Real32Status::beyond_single};
  const std::uint32_t sign = static_cast<std::uint32_t>(bits >> 63) << 31;
  return {std::bit_cast<float>(sign | narrow_to_single(magnitude)), Real32Status::ok};
}

}  // namespace laplace::numbers
