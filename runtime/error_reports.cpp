#include "runtime/error_reports.h"

#include <array>

#include "runtime/error_numbers.h"
#include "runtime/message_texts.h"
#include "runtime/run_time.h"
#include "runtime/termination.h"

namespace laplace::runtime {
namespace {

std::string_view context_text(StatementContext context) {
  switch (context) {
    case StatementContext::close: return ": CLOSE(";
    case StatementContext::write: return ": WRITE(";
    case StatementContext::read: return ": READ(";
    case StatementContext::math: return ": MATH\r\n- ";
    case StatementContext::none: break;
  }
  return "";
}

// Contexts from 11 up carry their own line break; only the lower ones name a unit.
bool names_unit(StatementContext context) { return static_cast<std::int32_t>(context) < 11; }

void put(RunTime& rt, std::string_view piece) {
  (void)rt.platform->write(platform::STANDARD_ERROR, piece.data(), piece.size());
}

}  // namespace

void write_error_report(RunTime& rt, std::int32_t error_number,
                        std::string_view message_text,
                        StatementContext context, std::string_view unit_name) {
  put(rt, "\r\n");
  put(rt, "run-time error ");
  // The letter and the four digits of the number.
  std::array<char, 5> code{};
  code[0] = context == StatementContext::math ? 'M' : 'F';
  std::uint32_t n = static_cast<std::uint32_t>(error_number) % 10000u;
  for (std::size_t k = 4; k >= 1; --k) {
    code[k] = static_cast<char>('0' + n % 10u);
    n /= 10u;
  }
  put(rt, std::string_view(code.data(), code.size()));
  put(rt, context_text(context));
  if (names_unit(context)) {
    put(rt, unit_name);
    put(rt, message_text.empty() ? std::string_view(")\r\n") : std::string_view(")\r\n- "));
  }
  put(rt, message_text);
  put(rt, "\r\n");
}

void raise_run_time_error(RunTime& rt, std::int32_t message_index, StatementContext context,
                          std::string_view unit_name) {
  const std::int32_t number = error_number_of(message_index);
  write_error_report(rt, number, message_text(message_index), context,
                     names_unit(context) ? unit_name : std::string_view());
  exit_program(rt, 1);
}

}  // namespace laplace::runtime
