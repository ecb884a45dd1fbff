/*
 * Parses and lays out the fixed-width numeric fields of the program's records. A real is accepted
 * only if converting its text as the program does and editing the resulting 32-bit value back
 * gives the very same text, and an integer only in its plain decimal form. read_record walks a
 * layout field by field with these two readers and reports the first failing field by its columns.
 * number_field, record_width and layout_text follow the same rule: each field after the first is
 * one column wider for its separator blank.
 */
#include "view_core/record_fields.h"

#include <array>
#include <bit>
#include <cmath>
#include <limits>

#include "console_io/real_conversion.h"
#include "console_io/real_editing.h"

namespace laplace::view {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::size_t field_width(FieldKind kind) {
  return kind == FieldKind::integer ? INTEGER_FIELD_WIDTH : REAL_FIELD_WIDTH;
}

// The round-trip test behind the real reader: true only when the program's editing of bits gives
// exactly text, so any other spelling of the same number is refused.
bool edits_to(std::uint32_t bits, std::string_view text) {
  const console_io::EditedReal e = console_io::edit_real(bits);
  return std::string_view(e.chars.data(), static_cast<std::size_t>(e.length)) == text;
}

// The texts of the values that are not finite carry no sign and no payload:
// each stands for one 32-bit pattern here, whose editing gives that text.
struct Special {
  std::uint32_t bits;
  double value;
};
// Tried in order; the first pattern whose editing gives the text is taken.
constexpr std::array<Special, 4> SPECIALS = {{
    {0x7F800000u, std::numeric_limits<double>::infinity()},  // "1#INF........"
    {0xFFC00000u, std::numeric_limits<double>::quiet_NaN()},  // "1#IND........"
    {0x7FC00000u, std::numeric_limits<double>::quiet_NaN()},  // "1#QNAN......."
    {0x7F800001u, std::numeric_limits<double>::quiet_NaN()},  // "1#SNAN......."
}};

// Shows a piece of a line in a message, quoted.
std::string quoted(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  out.append(text);
  out += '"';
  return out;
}

}  // namespace

std::optional<PrintedReal> read_printed_real(std::string_view text) {
  // Texts of values that are not finite are settled by the table alone and never reach the numeric
  // conversion.
  if (text.starts_with("1#")) {
    for (const Special& s : SPECIALS)
      if (edits_to(s.bits, text)) return PrintedReal{s.bits, s.value};
    return std::nullopt;
  }
  // The program's conversion: the nearest 64-bit real, then the nearest
  // 32-bit real to that (store_real32). Within the 32-bit range the second
  // rounding is the IEEE narrowing in the default rounding mode, which
  // laplace-view never changes; beyond it, or for a text that is not wholly a
  // number, the program refuses the text, and so does the editing check.
  const console_io::RealResult r = console_io::convert_real_text(text.data(), text.size());
  // The negated comparison also turns away a NaN result, so only values that narrow to a finite
  // float go on.
  if (r.no_number || r.overflow || r.text_left || !(std::fabs(r.value) <= std::numeric_limits<float>::max()))
    return std::nullopt;
  const auto bits = std::bit_cast<std::uint32_t>(static_cast<float>(r.value));
  // Example: "12.5" converts to 12.5, but its editing is "12.500000", so it is refused.
  if (!edits_to(bits, text)) return std::nullopt;
  return PrintedReal{bits, r.value};
}

std::optional<std::int32_t> read_printed_integer(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && digits[0] == '-') digits.remove_prefix(1);
  // At most 10 digits, so the sum below fits in 64 bits before the 32-bit range test.
  if (digits.empty() || digits.size() > 10) return std::nullopt;
  for (char c : digits)
    if (!is_digit(c)) return std::nullopt;
  if (digits[0] == '0' && (digits.size() > 1 || text[0] == '-')) return std::nullopt;  // "007", "-0"
  std::int64_t value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  if (text[0] == '-') value = -value;
  // Example: "-2147483648" passes, while "2147483648" fails here.
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::string shown(std::string_view text) {
  if (text.empty()) return "an empty line";
  constexpr std::size_t longest = 72;
  const bool cut = text.size() > longest;
  std::string out = quoted(text.substr(0, longest));
  // A cut text keeps its first 72 characters, with "..." placed before the closing quote.
  if (cut) out.insert(out.size() - 1, "...");
  return out;
}

std::string number_field(std::string_view text, FieldKind kind, bool first) {
  const std::size_t width = field_width(kind) + (first ? 0 : 1);
  // A text wider than the field gets no padding, so the result is then longer than the field.
  std::string field(width > text.size() ? width - text.size() : 0, ' ');
  field += text;
  return field;
}

std::string layout_text(std::span<const FieldSpec> layout) {
  std::string names, widths;
  for (std::size_t k = 0; k < layout.size(); ++k) {
    if (k > 0) {
      // Names are joined with commas and " and " before the last; each width after the first
      // counts its separator blank.
      names += k + 1 == layout.size() ? " and " : ", ";
      widths += " + ";
    }
    names += layout[k].name;
    widths += std::to_string(field_width(layout[k].kind) + (k > 0 ? 1 : 0));
  }
  return names + " in " + widths + " columns";
}

std::size_t record_width(std::span<const FieldSpec> layout) {
  std::size_t width = 0;
  for (std::size_t k = 0; k < layout.size(); ++k) width += field_width(layout[k].kind) + (k > 0 ? 1 : 0);
  return width;
}

std::string read_record(std::string_view line, std::span<const FieldSpec> layout, std::span<FieldValue> values) {
  const std::size_t expected = record_width(layout);
  // Also refuses a values span too short for the layout, with the same width message.
  if (line.size() != expected || values.size() < layout.size())
    return "the record has " + std::to_string(line.size()) + " characters, not " + std::to_string(expected);
  std::size_t start = 0;
  for (std::size_t k = 0; k < layout.size(); ++k) {
    const FieldSpec& wanted = layout[k];
    const std::size_t width = field_width(wanted.kind) + (k > 0 ? 1 : 0);
    const std::string_view field = line.substr(start, width);
    // Columns in messages are 1-based and inclusive: with a first field 11 wide, it spans columns
    // 1-11, and the next field, separator included, starts at 12.
    const std::size_t first_column = start + 1;
    start += width;
    const auto where = [&] {
      return "columns " + std::to_string(first_column) + "-" + std::to_string(start) + " (the " + wanted.name + ")";
    };

    std::size_t blanks = 0;
    while (blanks < field.size() && field[blanks] == ' ') ++blanks;
    const std::string_view text = field.substr(blanks);
    if (text.empty()) return where() + " are blank";
    // A field after the first whose number starts in its first column has lost the separator, even
    // if the number itself would read.
    if (k > 0 && blanks == 0) return where() + " have no separator blank before the number: " + quoted(field);
    // An inner blank means two numbers, or one that is not right-aligned.
    if (text.find(' ') != std::string_view::npos)
      return where() + " do not hold one right-aligned number: " + quoted(field);
    if (wanted.kind == FieldKind::integer) {
      const auto value = read_printed_integer(text);
      if (!value) return where() + " do not hold an integer as the program prints it: " + quoted(field);
      // text views into line, so values stays valid only as long as the line's characters do.
      values[k] = FieldValue{text, *value, {}};
    } else {
      const auto value = read_printed_real(text);
      if (!value) return where() + " do not hold a real as the program prints it: " + quoted(field);
      values[k] = FieldValue{text, 0, *value};
    }
  }
  return {};
}

}  // namespace laplace::view
