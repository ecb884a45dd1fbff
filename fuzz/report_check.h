// What a run-time error report on standard error must look like: exactly one
// report, with an error number the failing statement can raise.
#pragma once

#include <array>
#include <string>

#include "fuzz/fuzz_check.h"
#include "runtime/error_messages.h"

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

struct Report {
  char letter;     // 'F' or 'M'
  int number;      // four digits
  std::string context;  // "READ", "WRITE" or "MATH"
};

// The text of the error numbered `number` among `errors`, or nothing.
template <std::size_t N>
std::string message_text_of(int number, const std::array<runtime::ErrorMessage, N>& errors) {
  for (const runtime::ErrorMessage& e : errors) {
    if (e.number == number) return std::string(e.text);
  }
  return {};
}

// Parses `err` as exactly one well-formed report and returns what it says;
// fails the run when it is anything else.
inline Report parse_single_report(const std::string& err) {
  const std::string head = "\r\nrun-time error ";
  FUZZ_CHECK(err.size() > head.size() + 5 && err.compare(0, head.size(), head) == 0, escaped(err));
  Report r{err[head.size()], 0, ""};
  for (std::size_t k = head.size() + 1; k < head.size() + 5; ++k) {
    FUZZ_CHECK(err[k] >= '0' && err[k] <= '9', escaped(err));
    r.number = r.number * 10 + (err[k] - '0');
  }
  std::string rest = err.substr(head.size() + 5);
  if (r.letter == 'M') {
    r.context = "MATH";
    const char* word = r.number == 6101 ? "invalid"
                       : r.number == 6103 ? "divide by zero"
                       : r.number == 6104 ? "overflow"
                                          : nullptr;
    FUZZ_CHECK(word != nullptr, escaped(err));
    FUZZ_CHECK(rest == std::string(": MATH\r\n- floating-point error: ") + word + "\r\n", escaped(err));
    return r;
  }
  FUZZ_CHECK(r.letter == 'F', escaped(err));
  for (const char* context : {"READ", "WRITE"}) {
    const std::string opening = std::string(": ") + context + "(CON)\r\n- ";
    if (rest.compare(0, opening.size(), opening) == 0) {
      r.context = context;
      rest = rest.substr(opening.size());
    }
  }
  FUZZ_CHECK(!r.context.empty(), escaped(err));
  // An error of that kind of statement, its message text, and the closing
  // line end: nothing after it, so no second report.
  const std::string text = r.context == "READ" ? message_text_of(r.number, READ_ERRORS)
                                               : message_text_of(r.number, WRITE_ERRORS);
  FUZZ_CHECK(!text.empty() && rest == text + "\r\n", escaped(err));
  return r;
}

}  // namespace laplace::fuzz
