// The I/O layer's state: the console connections, the statement being laid
// out and the scanner, with the layer's set-up and exit action.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "console_io/console_unit.h"
#include "console_io/input_record.h"
#include "console_io/output_statement.h"
#include "console_io/scanner.h"
#include "runtime/error_reports.h"
#include "runtime/run_time.h"

namespace laplace::console_io {

// Every member starts as zero; open_console binds the run-time.
struct ConsoleIo {
  runtime::RunTime* run_time = nullptr;
  // Standard input and standard output are both character devices: one
  // connection serves both directions.
  bool shared = false;
  bool input_is_character_device = false;
  ConsoleUnit console;          // input; output too when `shared`
  ConsoleUnit separate_output;  // output when not `shared`
  InputStream stream;           // redirected input not yet taken into a record
  OutputStatement statement;
  ScanState scan;
  runtime::StatementContext statement_context = runtime::StatementContext::none;

  ConsoleUnit& input_connection() { return console; }
  ConsoleUnit& output_connection() { return shared ? console : separate_output; }
  platform::Platform& platform() { return *run_time->platform; }
};

// Binds `rt` and decides once how many connections exist; writes nothing.
void open_console(ConsoleIo& io, runtime::RunTime& rt);

// The exit action: ends an open console line.
void finish_console_io(ConsoleIo& io);

// finish_console_io as an entry of the run-time's exit actions.
runtime::ExitAction console_exit_action(ConsoleIo& io);

// Raises the run-time error `error` for the running statement.
[[noreturn]] void raise_statement_error(ConsoleIo& io, runtime::ErrorMessage error);

// The report raise_statement_error would write, laid out into `buffer` as
// far as it holds it; returns the report's whole length.
std::size_t format_statement_error(const ConsoleIo& io, runtime::ErrorMessage error, std::span<char> buffer);

}  // namespace laplace::console_io
