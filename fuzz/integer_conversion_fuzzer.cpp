// Integer texts against the test support's reference
// (tests/support/conversion_reference.h), which follows the rules of an
// integer text one byte at a time in 64-bit arithmetic; the first fault met
// decides the error.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "numbers/integer_conversion.h"
#include "fuzz/fuzz_check.h"
#include "tests/support/conversion_reference.h"

namespace laplace::fuzz {
namespace {

using numbers::IntegerStatus;

// The error number of each status, as the input statement reports it.
int error_of(IntegerStatus status) {
  switch (status) {
    case IntegerStatus::ok: return 0;
    case IntegerStatus::overflow: return 6100;
    case IntegerStatus::bad_character: return 6101;
    case IntegerStatus::second_radix_mark: return 6302;
    case IntegerStatus::bad_base: return 6303;
  }
  return -1;
}

}  // namespace
}  // namespace laplace::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace laplace::fuzz;
  // Exactly the text's bytes: a byte read beyond them is caught.
  auto text = std::make_unique<char[]>(size);
  if (size > 0) std::memcpy(text.get(), data, size);
  const laplace::testing::reference::Converted want =
      laplace::testing::reference::integer_of_text(std::string_view(text.get(), size));
  const laplace::numbers::IntegerResult got = laplace::numbers::convert_integer_text(text.get(), size);
  const std::string where = "text " + escaped(std::string(text.get(), size)) + "\ngot " +
                            std::to_string(got.value) + " error " + std::to_string(error_of(got.status)) +
                            "\nexpected " + std::to_string(want.integer) + " error " + std::to_string(want.error);
  FUZZ_CHECK(error_of(got.status) == want.error, where);
  if (want.error == 0) FUZZ_CHECK(got.value == want.integer, where);
  return 0;
}
