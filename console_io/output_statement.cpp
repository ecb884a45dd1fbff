#include "console_io/output_statement.h"

#include <bit>
#include <cstring>
#include <span>

#include "console_io/console_io.h"
#include "console_io/digit_pairs.h"
#include "console_io/real_editing.h"
#include "runtime/error_messages.h"
#include "runtime/error_reports.h"

namespace laplace::console_io {
namespace {

// The record sits in the connection's buffer from START on, its first byte
// the control character; the two bytes before it take the pending line end,
// so that it goes out with the body in one write.
constexpr int START = 2;
// The widest number field, separator included. A number and its owed blanks
// are placed with fixed-size copies of this many bytes; what lies past the
// placed characters is overwritten next or never sent.
constexpr int FIELD = 16;
static_assert(START + 1 + RECORD_COLUMNS + FIELD <= RECORD_BUFFER_SIZE,
              "a record and the slack of its fixed-size copies fit the record buffer");
constexpr char BLANKS[FIELD + 1] = "                ";

// Blanks for a whole point record, its slack included.
constexpr char POINT_BLANKS[4 * FIELD + 1] = "                                                                ";
static_assert(START + sizeof POINT_BLANKS - 1 <= RECORD_BUFFER_SIZE);

char* next_place(OutputStatement& s) { return s.unit->buffer.data() + START + s.length; }

// At most FIELD blanks are ever owed: before a text at most one (a record's
// control character), before a number that one and its field's width less
// its characters, 1 + (12 - 1) for an integer and 1 + (16 - 8) for a real.
void append_blanks(OutputStatement& s, int count) {
  std::memcpy(next_place(s), BLANKS, FIELD);
  s.length += count;
}

void append_text(OutputStatement& s, const char* text, int count) {
  std::memcpy(next_place(s), text, static_cast<std::size_t>(count));
  s.length += count;
}

void raise_write_failure(ConsoleIo& io, platform::WriteFailure failure) {
  io.statement_context = runtime::StatementContext::write;
  switch (failure) {
    case platform::WriteFailure::none: return;
    case platform::WriteFailure::device_full:
      raise_statement_error(io, runtime::message::DEVICE_FULL);
    case platform::WriteFailure::access_denied:
      raise_statement_error(io, runtime::message::ACCESS_DENIED);
    case platform::WriteFailure::other:
      // Closed, not open for writing, or a terminal that has hung up: going
      // on would compute for nobody, for hours if the count is large.
      raise_statement_error(io, runtime::message::OUTPUT_UNUSABLE);
  }
}

// Ends the record being laid out: writes it, and starts the next one.
void write_record(ConsoleIo& io) {
  OutputStatement& s = io.statement;
  if (s.length == 0) append_blanks(s, 1);
  ConsoleUnit& unit = *s.unit;
  platform::Platform& p = io.platform();
  char* const record = unit.buffer.data() + START;
  // The first character is the control character, never written.
  const char* body = record + 1;
  const auto body_size = static_cast<std::size_t>(s.length - 1);
  if (unit.line_open) {
    record[-1] = '\r';
    record[0] = '\n';
    const platform::WriteResult r = p.write(platform::STANDARD_OUTPUT, record - 1, body_size + 2);
    if (r.failure != platform::WriteFailure::none) {
      if (r.written >= 2) {
        raise_write_failure(io, r.failure);
      } else if (body_size > 0) {
        // The line end's own failure does not count; the body gets its write.
        const platform::WriteResult b = p.write(platform::STANDARD_OUTPUT, body, body_size);
        raise_write_failure(io, b.failure);
      }
    }
  } else if (body_size > 0) {
    const platform::WriteResult r = p.write(platform::STANDARD_OUTPUT, body, body_size);
    raise_write_failure(io, r.failure);
  }
  unit.line_open = true;
  s.length = 0;
  s.pending_blanks = 1;
  s.columns_left = RECORD_COLUMNS;
}

// Owes the blanks of a number's field and its separator, and moves to a new
// record when the number does not fit; returns the field's width.
int open_number_field(ConsoleIo& io, int field_width, int count) {
  OutputStatement& s = io.statement;
  int width = field_width;
  if (s.separator_due) {
    ++width;
  } else {
    s.separator_due = true;
  }
  s.pending_blanks += width - count;
  if (width >= s.columns_left) {
    // A number moves whole to a new record; its first owed blank becomes
    // that record's control character. A number owing no blank (only one
    // placed directly after a text can) gets one, so that no digit is lost.
    const int owed = s.pending_blanks;
    write_record(io);
    s.pending_blanks = owed;
    if (owed == 0) {
      s.pending_blanks = 1;
      ++width;
    }
  }
  return width;
}

// Places the owed blanks; returns where the number's characters go.
char* place_owed_blanks(OutputStatement& s, int width) {
  append_blanks(s, s.pending_blanks);
  s.pending_blanks = 0;
  s.columns_left -= width;
  return next_place(s);
}

// Writes the decimal characters of `value` so that they end just before
// `end`; returns where they start (at most 11 characters before `end`).
char* format_integer(char* end, std::int32_t value) {
  // Digits of the magnitude, two at a time from the right, in 32 unsigned
  // bits so that the most negative value needs no special case.
  auto magnitude = static_cast<std::uint32_t>(value);
  if (value < 0) magnitude = 0u - magnitude;
  char* p = end;
  while (magnitude >= 100) {
    p -= 2;
    std::memcpy(p, DIGIT_PAIRS + 2 * (magnitude % 100), 2);
    magnitude /= 100;
  }
  if (magnitude >= 10) {
    p -= 2;
    std::memcpy(p, DIGIT_PAIRS + 2 * magnitude, 2);
  } else {
    *--p = static_cast<char>('0' + magnitude);
  }
  if (value < 0) *--p = '-';
  return p;
}

}  // namespace

void begin_output(ConsoleIo& io) {
  OutputStatement& s = io.statement;
  s.unit = &io.output_connection();
  s.length = 0;
  s.pending_blanks = 1;
  s.columns_left = RECORD_COLUMNS;
  s.separator_due = false;
  io.statement_context = runtime::StatementContext::write;
}

void put_text(ConsoleIo& io, const char* text, std::int32_t length) {
  OutputStatement& s = io.statement;
  s.separator_due = false;
  int count = length > 0 ? length : 0;
  while (count > 0) {
    if (count < s.columns_left) {
      append_blanks(s, s.pending_blanks);
      append_text(s, text, count);
      s.pending_blanks = 0;
      s.columns_left -= count;
      return;
    }
    // A text is split over records at the last column.
    append_blanks(s, s.pending_blanks);
    append_text(s, text, s.columns_left);
    text += s.columns_left;
    count -= s.columns_left;
    write_record(io);
  }
}

void put_integer(ConsoleIo& io, std::int32_t value) {
  // Formatted into the middle of a scratch buffer, so that a fixed-size copy
  // of FIELD bytes from the first character stays inside it.
  char scratch[2 * FIELD];
  const char* first = format_integer(scratch + FIELD, value);
  const auto count = static_cast<int>(scratch + FIELD - first);
  const int width = open_number_field(io, INTEGER_FIELD_WIDTH, count);
  std::memcpy(place_owed_blanks(io.statement, width), first, FIELD);
  io.statement.length += count;
}

void put_real(ConsoleIo& io, float value) {
  const EditedReal edited = edit_real(std::bit_cast<std::uint32_t>(value));
  const int width = open_number_field(io, REAL_FIELD_WIDTH, edited.length);
  std::memcpy(place_owed_blanks(io.statement, width), edited.chars.data(), edited.chars.size());
  io.statement.length += edited.length;
}

void print_point_statement(ConsoleIo& io, std::span<const std::int32_t> integers, float value) {
  // As the first items of a statement every field fits the one record
  // (11 + 12 + 12 + 16 = 51 columns of 79) and no blank is owed but the
  // fields' own: the control character, then each field right-aligned, the
  // first 11 columns wide and each further one a separator column wider.
  begin_output(io);
  OutputStatement& s = io.statement;
  const EditedReal edited = edit_real(std::bit_cast<std::uint32_t>(value));
  char* const record = next_place(s);
  std::memcpy(record, POINT_BLANKS, sizeof POINT_BLANKS - 1);
  int end = 1;
  for (const std::int32_t n : integers) {
    end += end == 1 ? INTEGER_FIELD_WIDTH : INTEGER_FIELD_WIDTH + 1;
    (void)format_integer(record + end, n);
  }
  end += end == 1 ? REAL_FIELD_WIDTH : REAL_FIELD_WIDTH + 1;
  std::memcpy(record + end - edited.length, edited.chars.data(), edited.chars.size());
  s.length = end;
  end_output(io);
}

void end_output(ConsoleIo& io) {
  io.statement_context = runtime::StatementContext::write;
  write_record(io);
}

void close_console_line(ConsoleIo& io) {
  ConsoleUnit& unit = io.output_connection();
  if (!unit.line_open) return;
  // The result of writing a line end is not looked at.
  (void)io.platform().write(platform::STANDARD_OUTPUT, "\r\n", 2);
  unit.line_open = false;
}

}  // namespace laplace::console_io
