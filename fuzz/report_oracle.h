// What a run-time error report on standard error must say: exactly one
// report, with an error number the failing statement can raise and its
// message.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

#include "fuzz/fuzz_check.h"
#include "runtime/error_numbers.h"
#include "runtime/message_texts.h"
#include "tests/support/report.h"

namespace laplace::fuzz {

// The errors an input statement raises: the scanner's and the conversions'.
inline constexpr std::initializer_list<int> READ_ERRORS = {
    6501, 6500, 6407, 6502, 6503, 6504, 6100, 6101, 6302, 6303, 6102, 6103, 6104};
inline constexpr std::initializer_list<int> WRITE_ERRORS = {6422, 6421, 6423};

// The message index whose error number is `number`, or -1.
inline std::int32_t message_index_of(int number) {
  for (std::int32_t i = 0; i < runtime::MESSAGE_COUNT; ++i) {
    if (runtime::error_number_of(i) == number) return i;
  }
  return -1;
}

inline bool one_of(int n, std::initializer_list<int> set) {
  for (const int m : set) {
    if (m == n) return true;
  }
  return false;
}

// Reads `err` as exactly one report (tests/support/report.h) and checks what
// it says: a statement's error that its context can raise, with that error
// number's message, or a floating-point trap; fails the run otherwise.
inline testing::Report parse_single_report(const std::string& err) {
  const std::optional<testing::Report> r = testing::parse_report(err);
  FUZZ_CHECK(r.has_value(), escaped(err));
  if (r->letter == 'M') {
    const char* word = r->number == 6101 ? "invalid"
                       : r->number == 6103 ? "divide by zero"
                       : r->number == 6104 ? "overflow"
                                           : nullptr;
    FUZZ_CHECK(word != nullptr && r->context == "MATH", escaped(err));
    FUZZ_CHECK(r->message == std::string("floating-point error: ") + word, escaped(err));
    return *r;
  }
  FUZZ_CHECK(r->context == "READ(CON)" || r->context == "WRITE(CON)", escaped(err));
  FUZZ_CHECK(one_of(r->number, r->context == "READ(CON)" ? READ_ERRORS : WRITE_ERRORS), escaped(err));
  const std::int32_t index = message_index_of(r->number);
  FUZZ_CHECK(index >= 0, escaped(err));
  FUZZ_CHECK(r->message == std::string(runtime::message_text(index)), escaped(err));
  return *r;
}

}  // namespace laplace::fuzz
