// The characters of a 32-bit real in free-format output: seven significant
// digits, rounded half up, in a fixed or an exponent form.
#pragma once

#include <array>
#include <cstdint>

namespace laplace::numbers {

struct EditedReal {
  std::array<char, 15> chars;
  int length;  // 8 to 15
};

// The characters of the 32-bit real with these bits.
EditedReal edit_real(std::uint32_t bits);

}  // namespace laplace::numbers
