// Output statements: items collected by the put calls, laid out as records of
// free-format text by end_output, each record's body handed to standard output
// at once and its line end (CR LF) left pending until it is due.
#pragma once

#include <array>
#include <cstdint>

namespace laplace::console_io {

struct ConsoleIo;

enum class ItemKind : std::uint8_t { text, integer, real };

struct OutputItem {
  ItemKind kind;
  std::int32_t integer;
  std::uint32_t real_bits;
  std::uint32_t text_offset;  // into OutputStatement::texts
  std::uint32_t text_length;
};

// Fixed room, so that no statement allocates: the program's largest
// statement has four items and 59 characters of text.
struct OutputStatement {
  static constexpr std::uint32_t MAX_ITEMS = 32;
  static constexpr std::uint32_t MAX_TEXT = 512;
  std::array<OutputItem, MAX_ITEMS> items{};
  std::uint32_t item_count = 0;
  std::array<char, MAX_TEXT> texts{};
  std::uint32_t text_size = 0;
};

void begin_output(ConsoleIo& io);
// Each put call adds one item; an item beyond the statement's fixed room is
// run-time error 6700.
// Copies `length` characters now; a negative length counts as 0.
void put_text(ConsoleIo& io, const char* text, std::int32_t length);
void put_integer(ConsoleIo& io, std::int32_t value);
void put_real(ConsoleIo& io, float value);
// Lays out and writes the statement's records; the last line end stays pending.
void end_output(ConsoleIo& io);

// Writes the pending line end of the output connection, if any.
void close_console_line(ConsoleIo& io);

}  // namespace laplace::console_io
