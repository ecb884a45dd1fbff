// The characters of a 32-bit real in free-format output: seven significant
// digits, rounded half up, in a fixed or an exponent form.
#pragma once

#include <array>
#include <cstdint>

namespace laplace::console_io {

struct EditedReal {
  std::array<char, 15> chars;
  int length;  // 8 to 15
};

// The characters of the 32-bit real with these bits.
EditedReal edit_real(std::uint32_t bits);

namespace detail {

// The exact first digits of a finite value other than zero, on which
// edit_real rounds; apart so that tests can check them.
struct LeadingDigits {
  std::uint64_t digits;  // the first 18 significant digits, cut: 10^17 <= digits < 10^18
  int exponent;          // E with 10^(E-1) <= magnitude < 10^E
};

// Exact; `bits` must be a finite value other than zero of either sign.
LeadingDigits leading_digits(std::uint32_t bits);

}  // namespace detail

}  // namespace laplace::console_io
