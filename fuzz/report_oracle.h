// What a run-time error report on standard error must say: exactly one
// report, with an error number the failing statement can raise and its
// message.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "fuzz/fuzz_check.h"
#include "runtime/error_messages.h"
#include "tests/support/report.h"

namespace laplace::fuzz {

// The errors an input statement raises: the scanner's and the conversions'.
inline constexpr std::array READ_ERRORS = {
    runtime::message::END_OF_INPUT,         runtime::message::READ_FAILED,
    runtime::message::LINE_TOO_LONG,        runtime::message::BAD_REPEAT_COUNT,
    runtime::message::SECOND_REPEAT_COUNT,  runtime::message::QUOTED_NUMBER,
    runtime::message::INTEGER_OUT_OF_RANGE, runtime::message::INTEGER_BAD_CHARACTER,
    runtime::message::SECOND_RADIX_MARK,    runtime::message::BAD_BASE,
    runtime::message::REAL_BEYOND_DOUBLE,   runtime::message::REAL_NOT_A_NUMBER,
    runtime::message::REAL_BEYOND_SINGLE};
inline constexpr std::array WRITE_ERRORS = {runtime::message::DEVICE_FULL, runtime::message::ACCESS_DENIED,
                                            runtime::message::OUTPUT_UNUSABLE};
inline constexpr std::array MATH_ERRORS = {runtime::message::FLOAT_INVALID, runtime::message::FLOAT_DIVIDE_BY_ZERO,
                                           runtime::message::FLOAT_OVERFLOW};

// The text of the error numbered `number` among `errors`, or nothing.
template <std::size_t N>
std::string message_text_of(int number, const std::array<runtime::ErrorMessage, N>& errors) {
  for (const runtime::ErrorMessage& e : errors) {
    if (e.number == number) return std::string(e.text);
  }
  return {};
}

// Reads `err` as exactly one report (tests/support/report.h) and checks what
// it says: an error its statement's context can raise, with that error's
// message, or a floating-point trap; fails the run otherwise.
inline testing::Report parse_single_report(const std::string& err) {
  const std::optional<testing::Report> r = testing::parse_report(err);
  FUZZ_CHECK(r.has_value(), escaped(err));
  std::string text;
  if (r->letter == 'M' && r->context == "MATH") text = message_text_of(r->number, MATH_ERRORS);
  if (r->letter == 'F' && r->context == "READ(CON)") text = message_text_of(r->number, READ_ERRORS);
  if (r->letter == 'F' && r->context == "WRITE(CON)") text = message_text_of(r->number, WRITE_ERRORS);
  FUZZ_CHECK(!text.empty() && r->message == text, escaped(err));
  return *r;
}

}  // namespace laplace::fuzz
