// Run-time error reports: the one way a failing statement or a floating-point
// trap ends the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace laplace::runtime {

struct RunTime;

// The kind of statement or facility that fails; it selects the report's
// context text. The values are the numbers the reports are defined by.
enum class StatementContext : std::int32_t {
  none = 0,
  close = 1,
  write = 2,
  read = 7,
  math = 15,
};

// Reports the error of `message_index` for a statement of `context` on the
// unit `unit_name`, then leaves through exit_program with status 1.
[[noreturn]] void raise_run_time_error(RunTime& rt, std::int32_t message_index,
                                       StatementContext context, std::string_view unit_name);

// Writes one report to standard error, in pieces; a report that cannot be
// written is lost.
void write_error_report(RunTime& rt, std::int32_t error_number, std::string_view message_text,
                        StatementContext context, std::string_view unit_name);

// The bytes raise_run_time_error writes for the same arguments, laid out into
// `buffer` as far as it holds them; returns the report's whole length.
std::size_t format_run_time_error(std::span<char> buffer, std::int32_t message_index,
                                  StatementContext context, std::string_view unit_name);

}  // namespace laplace::runtime
