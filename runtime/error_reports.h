// Run-time error reports: the one way a failing statement or a floating-point
// trap ends the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "runtime/error_messages.h"

namespace laplace::runtime {

struct RunTime;

// What failed: a statement on a unit (closing it at the end, writing,
// reading) or the arithmetic. It decides the report's letter and the words
// between the error number and the message line.
enum class StatementContext : std::uint8_t { none, close, write, read, math };

// Reports `error` for a statement of `context` on the unit `unit_name` (not
// shown for the arithmetic), then leaves through exit_program with status 1.
[[noreturn]] void raise_run_time_error(RunTime& rt, ErrorMessage error, StatementContext context,
                                       std::string_view unit_name);

// Writes the report of `error` to standard error, in pieces; a report that
// cannot be written is lost.
void write_error_report(RunTime& rt, ErrorMessage error, StatementContext context, std::string_view unit_name);

// The bytes raise_run_time_error writes for the same arguments, laid out into
// `buffer` as far as it holds them; returns the report's whole length.
std::size_t format_run_time_error(std::span<char> buffer, ErrorMessage error, StatementContext context,
                                  std::string_view unit_name);

}  // namespace laplace::runtime
