// Output statements: each item is laid out as its put call is made, straight
// into the output connection's record buffer, as records of free-format text;
// each record's body is handed to standard output as soon as the record is
// complete, and its line end (CR LF) is left pending until it is due.
#pragma once

#include <cstdint>
#include <span>

namespace laplace::console_io {

struct ConsoleIo;
struct ConsoleUnit;

// The layout state of the statement being laid out. Every member starts as
// zero; begin_output sets them.
struct OutputStatement {
  ConsoleUnit* unit = nullptr;  // the output connection, whose buffer holds the record
  std::int32_t length = 0;      // characters of the record, its control character included
  std::int32_t pending_blanks = 0;
  std::int32_t columns_left = 0;
  bool separator_due = false;
};

void begin_output(ConsoleIo& io);
// Each put call adds one item; there is no limit on their number. A record
// that an item completes is written by that call.
// `length` characters from `text`; a negative length counts as 0.
void put_text(ConsoleIo& io, const char* text, std::int32_t length);
void put_integer(ConsoleIo& io, std::int32_t value);
void put_real(ConsoleIo& io, float value);
// Writes the statement's last record; its line end stays pending.
void end_output(ConsoleIo& io);

// The statement of a point record, laid out at once: the same bytes as
// begin_output, put_integer for each of the (at most three) integers,
// put_real of `value` and end_output.
void print_point_statement(ConsoleIo& io, std::span<const std::int32_t> integers, float value);

// Writes the pending line end of the output connection, if any.
void close_console_line(ConsoleIo& io);

}  // namespace laplace::console_io
