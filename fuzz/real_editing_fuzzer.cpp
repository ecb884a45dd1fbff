// edit_real on arbitrary 32-bit patterns, against the test support's
// reference (tests/support/real_editing_reference.h), which applies the
// editing rules to the exact decimal expansion of the value on characters.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "numbers/real_editing.h"
#include "fuzz/fuzz_check.h"
#include "tests/support/real_editing_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace laplace::fuzz;
  if (size < 4) return 0;
  std::uint32_t bits;
  std::memcpy(&bits, data, 4);
  const laplace::numbers::EditedReal edited = laplace::numbers::edit_real(bits);
  FUZZ_CHECK(edited.length >= 8 && edited.length <= 15, std::to_string(bits));
  const std::string got(edited.chars.data(), static_cast<std::size_t>(edited.length));
  const std::string want = laplace::testing::reference::edited_real(bits);
  char hex[16];
  std::snprintf(hex, sizeof hex, "%08X", bits);
  FUZZ_CHECK(got == want, std::string("bits ") + hex + "\ngot " + got + "\nexpected " + want);
  // The three forms and their lengths.
  const bool special = got.compare(0, 2, "1#") == 0;
  const bool exponent_form = got.find('E') != std::string::npos;
  if (special) {
    FUZZ_CHECK(got.size() == 13, got);
  } else if (exponent_form) {
    FUZZ_CHECK(got.size() == 12 || got.size() == 13, got);
  } else {
    FUZZ_CHECK(got.size() >= 8 && got.size() <= 15, got);
  }
  return 0;
}
