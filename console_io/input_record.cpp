#include "console_io/input_record.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "console_io/console_io.h"
#include "runtime/error_messages.h"

namespace laplace::console_io {
namespace {

constexpr char LF = '\n';
constexpr char CTRL_Z = 26;

// One read of standard input into `buffer`; its count into `n`, 0 at the end.
InputResult read_once(ConsoleIo& io, char* buffer, std::int32_t& n) {
  const platform::ReadResult r =
      io.platform().read(platform::STANDARD_INPUT, buffer, RECORD_BUFFER_SIZE);
  if (r.failed) return refusal(runtime::message::READ_FAILED);
  n = static_cast<std::int32_t>(r.count);
  return ANSWER_READ;
}

// The next record of redirected input into the unit's buffer; its count into
// `n`, 0 at the end of the input. Reads only while the line at hand is
// incomplete, so a writer that waits for the next prompt is never waited for.
InputResult take_stream_record(ConsoleIo& io, std::int32_t& n) {
  InputStream& s = io.stream;
  char* record = io.input_connection().buffer.data();
  n = 0;
  while (n < RECORD_BUFFER_SIZE) {
    if (s.start == s.end) {
      if (s.ended) break;
      s.start = 0;
      s.end = 0;
      if (const InputResult r = read_once(io, s.bytes.data(), s.end); r.refused) return r;
      if (s.end == 0) {
        s.ended = true;
        break;
      }
    }
    const std::int32_t room = std::min(RECORD_BUFFER_SIZE - n, s.end - s.start);
    const char* from = s.bytes.data() + s.start;
    const void* lf = std::memchr(from, LF, static_cast<std::size_t>(room));
    const std::int32_t take =
        lf != nullptr ? static_cast<std::int32_t>(static_cast<const char*>(lf) - from) + 1 : room;
    std::memcpy(record + n, from, static_cast<std::size_t>(take));
    s.start += take;
    n += take;
    if (lf != nullptr) break;
  }
  // A last line whose final piece filled a whole record still ends as a line:
  // the end of the input stands in for its LF.
  if (n == 0 && s.mid_line) {
    record[0] = LF;
    n = 1;
  }
  s.mid_line = n == RECORD_BUFFER_SIZE && record[n - 1] != LF;
  return ANSWER_READ;
}

// Reads and drops the rest of a typed line that did not fit its record, up
// to and including its line end, so that none of it reaches whoever reads
// the terminal next; lines typed after it stay. A terminal delivers at most
// one line per read, so a read that stops short of the buffer, or ends in
// LF, has reached the line's end (or the end of the input).
void discard_rest_of_typed_line(ConsoleIo& io) {
  std::array<char, RECORD_BUFFER_SIZE> rest;
  for (;;) {
    const platform::ReadResult r =
        io.platform().read(platform::STANDARD_INPUT, rest.data(), rest.size());
    if (r.failed || r.count < rest.size() || rest[r.count - 1] == LF) return;
  }
}

// Reads the next record and delivers its first byte into `first`.
InputResult read_input_record(ConsoleIo& io, char& first) {
  ConsoleUnit& unit = io.input_connection();
  std::int32_t n = 0;
  const InputResult r =
      io.input_is_character_device ? read_once(io, unit.buffer.data(), n) : take_stream_record(io, n);
  if (r.refused) return r;
  unit.position = 0;
  unit.end = n;
  // The first end of the input ends the program: nothing needs to remember it.
  if (n == 0) return refusal(runtime::message::END_OF_INPUT);
  auto byte = [&unit](std::int32_t k) { return unit.buffer[static_cast<std::size_t>(k)]; };
  // A last line without its line end ends as if it had one.
  if (n < RECORD_BUFFER_SIZE && byte(n - 1) != LF) {
    unit.buffer[static_cast<std::size_t>(n)] = LF;
    unit.end = n + 1;
  }
  // A full buffer without its line end is a typed line too long to hold;
  // a redirected line simply goes on in the next record.
  if (n == RECORD_BUFFER_SIZE && byte(n - 1) != LF && io.input_is_character_device) {
    discard_rest_of_typed_line(io);
    return refusal(runtime::message::LINE_TOO_LONG);
  }
  // Ctrl-Z last on a line, before its CR LF, ends the input.
  if (n >= 3 && byte(n - 3) == CTRL_Z) return refusal(runtime::message::END_OF_INPUT);
  first = unit.take();
  return ANSWER_READ;
}

}  // namespace

InputResult next_input_char(ConsoleIo& io, char& c) {
  ConsoleUnit& unit = io.input_connection();
  if (unit.record_used_up()) return read_input_record(io, c);
  c = unit.take();
  return ANSWER_READ;
}

InputResult skip_to_next_record(ConsoleIo& io) {
  ConsoleUnit& unit = io.input_connection();
  if (io.input_is_character_device) {
    // Reached with an empty record only at the end of a statement whose last
    // value was a null value ended by the line end: one more line is awaited.
    if (unit.position == 0 && unit.end == 0) {
      char dropped = 0;
      if (const InputResult r = read_input_record(io, dropped); r.refused) return r;
    }
    unit.drop_record();
  } else {
    for (char c = 0; c != LF;) {
      if (const InputResult r = next_input_char(io, c); r.refused) return r;
    }
  }
  unit.line_open = false;
  return ANSWER_READ;
}

}  // namespace laplace::console_io
