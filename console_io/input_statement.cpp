#include "console_io/input_statement.h"

#include "console_io/console_io.h"
#include "console_io/input_record.h"

namespace laplace::console_io {
namespace {

InputResult get(ConsoleIo& io, const Receiver& receiver) {
  // After a slash the remaining variables keep their values, unless a repeat
  // count is still supplying one.
  if (io.scan.last_separator == '/' && io.scan.repeat_remaining == 0) return ANSWER_READ;
  return scan_value(io, receiver);
}

}  // namespace

void begin_input(ConsoleIo& io) {
  io.statement_context = runtime::StatementContext::read;
  ConsoleUnit& unit = io.input_connection();
  if (unit.line_open) {
    // Only the shared console gets here: the prompt's line end goes out before
    // the user types, and output left in the shared buffer is never read.
    (void)io.platform().write(platform::STANDARD_OUTPUT, "\r\n", 2);
    unit.end = 0;
  }
  io.scan.last_separator = ',';
  io.scan.repeat_remaining = 0;
  io.scan.ended_by_record_end = false;
}

InputResult get_integer(ConsoleIo& io, std::int32_t& variable) {
  return get(io, {ReceiverKind::integer32, &variable, 4});
}

InputResult get_real(ConsoleIo& io, float& variable) { return get(io, {ReceiverKind::real32, &variable, 4}); }

InputResult get_text(ConsoleIo& io, char* variable, std::int32_t length) {
  return get(io, {ReceiverKind::text, variable, length});
}

InputResult end_input(ConsoleIo& io) {
  if (io.scan.ended_by_record_end) return ANSWER_READ;
  return skip_to_next_record(io);
}

}  // namespace laplace::console_io
