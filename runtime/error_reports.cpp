#include "runtime/error_reports.h"

#include <algorithm>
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

// The report's layout: its pieces in order, each handed to `put` as it is
// produced.
template <class Put>
void lay_out_report(std::int32_t error_number, std::string_view message_text, StatementContext context,
                    std::string_view unit_name, Put put) {
  put("\r\n");
  put("run-time error ");
  // The letter and the four digits of the number.
  std::array<char, 5> code{};
  code[0] = context == StatementContext::math ? 'M' : 'F';
  std::uint32_t n = static_cast<std::uint32_t>(error_number) % 10000u;
  for (std::size_t k = 4; k >= 1; --k) {
    code[k] = static_cast<char>('0' + n % 10u);
    n /= 10u;
  }
  put(std::string_view(code.data(), code.size()));
  put(context_text(context));
  if (names_unit(context)) {
    put(unit_name);
    put(message_text.empty() ? std::string_view(")\r\n") : std::string_view(")\r\n- "));
  }
  put(message_text);
  put("\r\n");
}

// The report of a raised error: the number and text of its message index.
template <class Put>
void lay_out_raised(std::int32_t message_index, StatementContext context, std::string_view unit_name, Put put) {
  lay_out_report(error_number_of(message_index), message_text(message_index), context,
                 names_unit(context) ? unit_name : std::string_view(), put);
}

// Each piece handed to standard error at once; one that cannot be written is lost.
auto to_standard_error(RunTime& rt) {
  return [&rt](std::string_view piece) {
    (void)rt.platform->write(platform::STANDARD_ERROR, piece.data(), piece.size());
  };
}

}  // namespace

void write_error_report(RunTime& rt, std::int32_t error_number,
                        std::string_view message_text,
                        StatementContext context, std::string_view unit_name) {
  lay_out_report(error_number, message_text, context, unit_name, to_standard_error(rt));
}

void raise_run_time_error(RunTime& rt, std::int32_t message_index, StatementContext context,
                          std::string_view unit_name) {
  lay_out_raised(message_index, context, unit_name, to_standard_error(rt));
  exit_program(rt, 1);
}

std::size_t format_run_time_error(std::span<char> buffer, std::int32_t message_index, StatementContext context,
                                  std::string_view unit_name) {
  std::size_t length = 0;
  lay_out_raised(message_index, context, unit_name, [&](std::string_view piece) {
    const std::size_t at = std::min(length, buffer.size());
    piece.copy(buffer.data() + at, std::min(buffer.size() - at, piece.size()));
    length += piece.size();
  });
  return length;
}

}  // namespace laplace::runtime
