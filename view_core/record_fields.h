// The numbers of the program's records read back. Every integer and every
// real stands right-aligned in a field of the program's width, each number
// after the first in a record with one separator blank ahead of its field;
// a number is taken only in the form the program prints it, and a real's
// value is the program's own conversion of its text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console_io/console_unit.h"

namespace laplace::view {

inline constexpr auto INTEGER_FIELD_WIDTH = static_cast<std::size_t>(console_io::INTEGER_FIELD_WIDTH);
inline constexpr auto REAL_FIELD_WIDTH = static_cast<std::size_t>(console_io::REAL_FIELD_WIDTH);

// A real as printed, read back: the 32-bit value that the program's
// conversion (console_io::store_real32) makes of the text, and the number
// the text stands for (the nearest 64-bit real; infinite or NaN for the
// texts of values that are not finite).
struct PrintedReal {
  std::uint32_t bits = 0;
  double value = 0.0;
};

// The real that `text` shows, if the program's editing of a 32-bit real
// (console_io::edit_real) gives exactly `text`: "12.500000" and
// "1.000000E-01", never "12.5" or "0.1".
std::optional<PrintedReal> read_printed_real(std::string_view text);

// The integer that `text` shows, if the program prints it so: decimal
// digits without leading zeros, "-" ahead of a negative value, in the
// 32-bit range.
std::optional<std::int32_t> read_printed_integer(std::string_view text);

enum class FieldKind { integer, real };

// One number of a record layout, with the name that messages give it.
struct FieldSpec {
  FieldKind kind;
  const char* name;
};

// A number read from its field: the field without its blanks, and the
// integer or the real it shows (by its kind).
struct FieldValue {
  std::string_view text;
  std::int32_t integer = 0;
  PrintedReal real;
};

// The program's records of numbers: a report's point record (column, row,
// value), a layer's point record (layer, column, row, value) and the closing
// record (three values).
inline constexpr std::array<FieldSpec, 3> REPORT_RECORD = {
    {{FieldKind::integer, "column"}, {FieldKind::integer, "row"}, {FieldKind::real, "value"}}};
inline constexpr std::array<FieldSpec, 4> LAYER_RECORD = {{{FieldKind::integer, "layer"},
                                                           {FieldKind::integer, "column"},
                                                           {FieldKind::integer, "row"},
                                                           {FieldKind::real, "value"}}};
inline constexpr std::array<FieldSpec, 3> CLOSING_RECORD = {
    {{FieldKind::real, "first value"}, {FieldKind::real, "second value"}, {FieldKind::real, "third value"}}};

// A number's field as the program lays it out: `text` right-aligned in the
// field's width, after the separator blank unless it is the record's first.
std::string number_field(std::string_view text, FieldKind kind, bool first);

// A line in a message: quoted, its end cut if long; "an empty line".
std::string shown(std::string_view text);

// "layer, column, row and value in 11 + 12 + 12 + 16 columns"
std::string layout_text(std::span<const FieldSpec> layout);

// Width in characters of a record laid out as `layout`.
std::size_t record_width(std::span<const FieldSpec> layout);

// Reads the numbers of `line` by `layout` into `values` (one per field).
// Returns an empty string on success, else the reason the line does not fit.
std::string read_record(std::string_view line, std::span<const FieldSpec> layout, std::span<FieldValue> values);

}  // namespace laplace::view
