#include "console_io/scanner.h"

#include <algorithm>
#include <cstring>

#include "console_io/console_io.h"
#include "console_io/input_record.h"
#include "console_io/integer_conversion.h"
#include "console_io/real_conversion.h"
#include "runtime/error_messages.h"

namespace laplace::console_io {
namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';

// A value longer than the value text is counted up to one past it, which is
// enough to know that it cannot be a number.
constexpr std::int32_t OVERLONG = VALUE_TEXT_SIZE + 1;

void append(ScanState& s, char c) {
  if (s.value_length < VALUE_TEXT_SIZE) {
    s.value_text[static_cast<std::size_t>(s.value_length)] = c;
  }
  if (s.value_length < OVERLONG) ++s.value_length;
}

// Bytes of a quoted value go straight into a text variable, as many as fit;
// for a number variable they are only counted, since the value is an error.
void store_quoted(ScanState& s, const Receiver& receiver, char c) {
  const std::int32_t capacity = receiver.kind == ReceiverKind::text ? receiver.length : 4;
  if (s.value_length >= capacity) return;
  if (receiver.kind == ReceiverKind::text) {
    static_cast<char*>(receiver.address)[s.value_length] = c;
  }
  ++s.value_length;
}

InputResult integer_refusal(IntegerStatus status) {
  switch (status) {
    case IntegerStatus::ok: break;
    case IntegerStatus::overflow: return refusal(runtime::message::INTEGER_OUT_OF_RANGE);
    case IntegerStatus::bad_character: return refusal(runtime::message::INTEGER_BAD_CHARACTER);
    case IntegerStatus::second_radix_mark: return refusal(runtime::message::SECOND_RADIX_MARK);
    case IntegerStatus::bad_base: return refusal(runtime::message::BAD_BASE);
  }
  return ANSWER_READ;
}

// The value text as an integer (a value or a repeat count) into `value`.
InputResult convert_integer(const ScanState& s, std::int32_t& value) {
  if (s.value_length == OVERLONG) return refusal(runtime::message::INTEGER_BAD_CHARACTER);
  const IntegerResult r =
      convert_integer_text(s.value_text.data(), static_cast<std::size_t>(s.value_length));
  if (r.status != IntegerStatus::ok) return integer_refusal(r.status);
  value = r.value;
  return ANSWER_READ;
}

InputResult real_refusal(Real32Status status) {
  switch (status) {
    case Real32Status::ok: break;
    case Real32Status::beyond_double: return refusal(runtime::message::REAL_BEYOND_DOUBLE);
    case Real32Status::not_a_number: return refusal(runtime::message::REAL_NOT_A_NUMBER);
    case Real32Status::beyond_single: return refusal(runtime::message::REAL_BEYOND_SINGLE);
  }
  return ANSWER_READ;
}

// Stores the current value into `receiver`; a null value leaves it unchanged.
InputResult assign_value(const ScanState& s, const Receiver& receiver) {
  if (s.value_length == 0) return ANSWER_READ;  // a null value
  switch (receiver.kind) {
    case ReceiverKind::integer32: {
      if (s.mode != ScanMode::plain) return refusal(runtime::message::QUOTED_NUMBER);
      std::int32_t value = 0;
      if (const InputResult r = convert_integer(s, value); r.refused) return r;
      *static_cast<std::int32_t*>(receiver.address) = value;
      return ANSWER_READ;
    }
    case ReceiverKind::real32: {
      if (s.mode != ScanMode::plain) return refusal(runtime::message::QUOTED_NUMBER);
      if (s.value_length == OVERLONG) return refusal(runtime::message::REAL_NOT_A_NUMBER);
      const Real32Result r =
          store_real32(s.value_text.data(), static_cast<std::size_t>(s.value_length));
      if (r.status != Real32Status::ok) return real_refusal(r.status);
      std::memcpy(receiver.address, &r.value, sizeof r.value);
      return ANSWER_READ;
    }
    case ReceiverKind::text: {
      char* variable = static_cast<char*>(receiver.address);
      const std::int32_t length = std::max<std::int32_t>(receiver.length, 0);
      const std::int32_t held = std::min(s.value_length, std::int32_t{VALUE_TEXT_SIZE});
      if (s.mode != ScanMode::quoted) {
        std::copy_n(s.value_text.begin(), std::min(length, held), variable);
      }
      // Bytes past the value text were dropped; the blanks start after what is held.
      for (std::int32_t k = held; k < length; ++k) variable[k] = ' ';
      return ANSWER_READ;
    }
  }
  return ANSWER_READ;
}

}  // namespace

InputResult scan_value(ConsoleIo& io, const Receiver& receiver) {
  ScanState& s = io.scan;
  if (s.repeat_remaining > 0) {
    --s.repeat_remaining;
    return assign_value(s, receiver);
  }
  s.ended_by_record_end = false;
  s.value_length = 0;
  s.mode = ScanMode::plain;

  char separator;
  for (;;) {
    char c = 0;
    if (const InputResult r = next_input_char(io, c); r.refused) return r;
    if (c == CR || c == LF) {
      io.input_connection().untake();
      if (const InputResult r = skip_to_next_record(io); r.refused) return r;
      if (s.mode == ScanMode::quoted) {
        // A quoted value goes on in the next record, whose first byte is skipped.
        if (const InputResult r = next_input_char(io, c); r.refused) return r;
        continue;
      }
      c = ' ';
      if (s.value_length > 0) s.ended_by_record_end = true;
    }

    if (s.mode == ScanMode::quoted) {
      if (c != s.quote_char) {
        store_quoted(s, receiver, c);
        continue;
      }
      char c2 = 0;
      if (const InputResult r = next_input_char(io, c2); r.refused) return r;
      if (c2 == s.quote_char) {
        store_quoted(s, receiver, c2);
        continue;
      }
      if (c2 == LF) io.input_connection().untake();
      separator = c2;
      break;
    }

    if (c == ' ' || c == '\t') {
      if ((s.value_length == 0 && s.repeat_remaining == 0) || s.mode == ScanMode::parenthesized) continue;
      separator = ' ';
      break;
    }
    if (c == '(' && s.value_length == 0) {
      s.mode = ScanMode::parenthesized;
      continue;
    }
    if (c == ')' && s.mode == ScanMode::parenthesized) {
      separator = ' ';
      break;
    }
    if ((c == '\'' || c == '"') && s.value_length == 0) {
      s.mode = ScanMode::quoted;
      s.quote_char = c;
      continue;
    }
    if (c == '*') {
      if (s.repeat_remaining != 0) return refusal(runtime::message::SECOND_REPEAT_COUNT);
      std::int32_t count = 0;
      if (const InputResult r = convert_integer(s, count); r.refused) return r;
      if (count == 0) return refusal(runtime::message::BAD_REPEAT_COUNT);
      // A negative count acts as a very large one.
      s.repeat_remaining = static_cast<std::uint32_t>(count) - 1u;
      s.value_length = 0;
      continue;
    }
    if (c == ',') {
      if (s.value_length == 0 && s.last_separator == ' ' && s.repeat_remaining == 0) {
        // The comma belongs to the blank or line end that ended the previous value.
        s.last_separator = ',';
        continue;
      }
      if (s.mode != ScanMode::parenthesized) {
        separator = ',';
        break;
      }
      append(s, c);
      continue;
    }
    if (c == '/') {
      separator = '/';
      break;
    }
    append(s, c);
  }
  s.last_separator = separator;
  return assign_value(s, receiver);
}

}  // namespace laplace::console_io
