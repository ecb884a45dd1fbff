/*
 * Escapes text for HTML and SVG, and turns a run's interior values into CSV rows. markup_escaped
 * walks the text one UTF-8 character at a time with xml_character, putting U+FFFD in place of
 * anything XML cannot carry. model_csv writes CSV_HEADER, then the rows append_csv_rows makes for
 * each frame of each pass.
 */
#include "view_core/exports.h"

#include <array>
#include <charconv>

#include "numbers/real_editing.h"

namespace laplace::view {

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text` that
// stands for a character XML allows, or 0.
std::size_t xml_character(std::string_view text) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b = byte(0);
  if (b < 0x80) return b >= 0x20 || b == '\t' || b == '\n' || b == '\r' ? 1 : 0;
  // 0x80 to 0xC1 are never a valid lead byte, and a lead above 0xF4 would go beyond U+10FFFF.
  const std::size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
  if (n == 0 || b > 0xF4 || text.size() < n) return 0;
  // 0x7F >> n keeps the lead's payload bits, e.g. 0x1F for n 2; C3 A9 then gives (0x03 << 6) |
  // 0x29 = 0xE9.
  char32_t c = b & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(k) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (byte(k) & 0x3F);
  }
  // Rejects overlong forms (E0 80 80 gives 0, below 0x800), surrogates and the two non-characters.
  const char32_t least = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF) return 0;
  return n;
}

}  // namespace

std::string markup_escaped(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    const std::size_t n = xml_character(text);
    if (n == 0) {
      out += "\uFFFD";
      // Only the bad byte is skipped, so the bytes after it are judged afresh.
      text.remove_prefix(1);
      continue;
    }
    switch (text[0]) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out.append(text.substr(0, n));
    }
    text.remove_prefix(n);
  }
  return out;
}

void append_csv_rows(std::string& out, int pass, std::int64_t layer, const Interior& values, int points) {
  // "column,row," of each interior point, in the order of a layer's records.
  static const std::array<std::string, INTERIOR_POINTS> places = [] {
    std::array<std::string, INTERIOR_POINTS> p;
    for (std::size_t k = 0; k < p.size(); ++k)
      p[k] = std::to_string(INTERIOR_ORDER[k].column) + "," + std::to_string(INTERIOR_ORDER[k].row) + ",";
    return p;
  }();
  char head[48];
  // Each number gets at most 20 chars, enough for any signed 64-bit value, so both numbers and
  // their two commas fit in 48.
  char* end = std::to_chars(head, head + 20, pass).ptr;
  *end++ = ',';
  end = std::to_chars(end, end + 20, layer).ptr;
  *end++ = ',';
  const std::string_view prefix(head, static_cast<std::size_t>(end - head));
  // A negative points converts to a huge size, which leaves values.size() to bound the loop.
  for (std::size_t k = 0; k < static_cast<std::size_t>(points) && k < values.size(); ++k) {
    const numbers::EditedReal e = numbers::edit_real(values[k].bits());
    out.append(prefix);
    out.append(places[k]);
    out.append(e.chars.data(), static_cast<std::size_t>(e.length));
    out += '\n';
  }
}

std::string model_csv(const RunModel& model) {
  std::string out = CSV_HEADER;
  for (const Pass& p : model.passes)
    for (const Frame& f : p.frames) append_csv_rows(out, p.number, f.layer, f.interior, f.points);
  return out;
}

}  // namespace laplace::view
