#include "console_io/console_io.h"

#include "runtime/error_reports.h"

namespace laplace::console_io {

void ConsoleIo::run() { finish_console_io(*this); }

void open_console(ConsoleIo& io) {
  platform::Platform& p = *io.run_time.platform;
  io.input_is_character_device = p.is_character_device(platform::STANDARD_INPUT);
  io.shared = io.input_is_character_device && p.is_character_device(platform::STANDARD_OUTPUT);
  io.input_unit = ConsoleUnit{};
  io.output_unit = ConsoleUnit{};
  io.stream = InputStream{};
}

void finish_console_io(ConsoleIo& io) {
  io.statement_context = runtime::context::CLOSE;
  close_console_line(io);
}

void raise_statement_error(ConsoleIo& io, std::int32_t message_index) {
  runtime::raise_run_time_error(io.run_time, message_index, io.statement_context, UNIT_NAME);
}

}  // namespace laplace::console_io
