// Input records. A typed line comes in one read of at most 132 bytes. Redirected
// input (a file or a pipe) is a stream of lines, however the system splits it
// into reads: each record is the next line up to and including its LF, or its
// next 132 bytes when the line is longer.
#pragma once

#include <array>
#include <cstdint>

#include "console_io/console_unit.h"
#include "console_io/input_result.h"

namespace laplace::console_io {

struct ConsoleIo;

// Bytes of redirected input read but not yet taken into a record.
struct InputStream {
  std::array<char, RECORD_BUFFER_SIZE> bytes{};
  std::int32_t start = 0;  // next byte to take
  std::int32_t end = 0;    // one past the last byte read
  bool ended = false;      // a read delivered nothing: the input is over
  bool mid_line = false;   // the last record was a full 132 bytes without its LF
};

// The next byte of the input into `c`, reading a record when the current one
// is used up; refused at the end of the input or when a read fails.
InputResult next_input_char(ConsoleIo& io, char& c);

// Done with the current record: drops what a typed line still holds, or takes
// the bytes of redirected input up to and including the next LF.
InputResult skip_to_next_record(ConsoleIo& io);

}  // namespace laplace::console_io
