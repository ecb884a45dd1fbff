#include "runtime/error_reports.h"

#include <algorithm>
#include <array>

#include "runtime/run_time.h"
#include "runtime/termination.h"

namespace laplace::runtime {
namespace {

// What a context puts around the error number. A statement names its unit in
// parentheses and leaves the message line to follow; the arithmetic has no
// unit, and its words end the line themselves.
struct ContextWords {
  char letter;
  std::string_view text;
  bool names_unit;
};

ContextWords context_words(StatementContext context) {
  switch (context) {
    case StatementContext::close: return {'F', ": CLOSE(", true};
    case StatementContext::write: return {'F', ": WRITE(", true};
    case StatementContext::read: return {'F', ": READ(", true};
    case StatementContext::math: return {'M', ": MATH\r\n- ", false};
    case StatementContext::none: break;
  }
  return {'F', "", true};
}

// The report's layout: its pieces in order, each handed to `put` as it is
// produced.
template <class Put>
void lay_out_report(ErrorMessage error, StatementContext context, std::string_view unit_name, Put put) {
  const ContextWords words = context_words(context);
  put("\r\n");
  put("run-time error ");
  // The letter and the four digits of the number.
  std::array<char, 5> code{};
  code[0] = words.letter;
  std::uint32_t n = static_cast<std::uint32_t>(error.number) % 10000u;
  for (std::size_t k = 4; k >= 1; --k) {
    code[k] = static_cast<char>('0' + n % 10u);
    n /= 10u;
  }
  put(std::string_view(code.data(), code.size()));
  put(words.text);
  if (words.names_unit) {
    put(unit_name);
    put(error.text.empty() ? std::string_view(")\r\n") : std::string_view(")\r\n- "));
  }
  put(error.text);
  put("\r\n");
}

// Each piece handed to standard error at once; one that cannot be written is lost.
auto to_standard_error(RunTime& rt) {
  return [&rt](std::string_view piece) {
    (void)rt.platform->write(platform::STANDARD_ERROR, piece.data(), piece.size());
  };
}

}  // namespace

void write_error_report(RunTime& rt, ErrorMessage error, StatementContext context, std::string_view unit_name) {
  lay_out_report(error, context, unit_name, to_standard_error(rt));
}

void raise_run_time_error(RunTime& rt, ErrorMessage error, StatementContext context, std::string_view unit_name) {
  write_error_report(rt, error, context, unit_name);
  exit_program(rt, 1);
}

std::size_t format_run_time_error(std::span<char> buffer, ErrorMessage error, StatementContext context,
                                  std::string_view unit_name) {
  std::size_t length = 0;
  lay_out_report(error, context, unit_name, [&](std::string_view piece) {
    const std::size_t at = std::min(length, buffer.size());
    piece.copy(buffer.data() + at, std::min(buffer.size() - at, piece.size()));
    length += piece.size();
  });
  return length;
}

}  // namespace laplace::runtime
