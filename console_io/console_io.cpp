/*
 * Sets up the console layer and ties its end and its errors to the run-time. open_console must run
 * first: every later call reaches the platform through the run_time it binds.
 */
#include "console_io/console_io.h"

namespace laplace::console_io {

void open_console(ConsoleIo& io, runtime::RunTime& rt) {
  io.run_time = &rt;
  platform::Platform& p = io.platform();
  io.input_is_character_device = p.is_character_device(platform::STANDARD_INPUT);
  // Redirected output, or output that is not a terminal, gets the separate connection.
  io.shared = io.input_is_character_device && p.is_character_device(platform::STANDARD_OUTPUT);
  io.console = ConsoleUnit{};
  io.separate_output = ConsoleUnit{};
  io.stream = InputStream{};
}

void finish_console_io(ConsoleIo& io) {
  // Set before the line is closed, so any error raised during the close is reported as part of a
  // close.
  io.statement_context = runtime::StatementContext::close;
  close_console_line(io);
}

runtime::ExitAction console_exit_action(ConsoleIo& io) {
  // io must outlive the exit actions.
  return {[](void* subject) { finish_console_io(*static_cast<ConsoleIo*>(subject)); }, &io};
}

void raise_statement_error(ConsoleIo& io, runtime::ErrorMessage error) {
  runtime::raise_run_time_error(*io.run_time, error, io.statement_context, UNIT_NAME);
}

std::size_t format_statement_error(const ConsoleIo& io, runtime::ErrorMessage error, std::span<char> buffer) {
  return runtime::format_run_time_error(buffer, error, io.statement_context, UNIT_NAME);
}

}  // namespace laplace::console_io
