/*
 * Builds transcripts the reader must refuse, each paired with the 1-based line where the reader
 * must report it and a piece of the reason it must give. The program is run once on a three-layer
 * session and its CR LF output is split into lines. A few landmark lines are located by their
 * text, and each case is one edit to a fresh copy of those lines, joined back with CR LF. A
 * handful of cases near the end are literal text rather than edits.
 */
#include "view_core/tests/malformed.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "viewer/tests/process.h"

namespace laplace::view::testing {
namespace {

using Lines = std::vector<std::string>;

// The last line must also end in CR LF, or this throws; an empty text gives no lines.
Lines split(const std::string& text) {
  Lines lines;
  std::size_t k = 0;
  while (k < text.size()) {
    const std::size_t end = text.find("\r\n", k);
    if (end == std::string::npos) throw std::runtime_error("transcript line without CR LF");
    lines.push_back(text.substr(k, end - k));
    k = end + 2;
  }
  return lines;
}

// Every line, the last included, gets CR LF, so join(split(t)) gives back t.
std::string join(const Lines& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

// Index of the first line that starts with `prefix`.
std::size_t find(const Lines& lines, const std::string& prefix) {
  // Only the first prefix.size() characters are compared, so a prefix such as the right-aligned
  // fields matches a whole record. A throw makes set-up fail loudly if the program's output no
  // longer holds the landmark.
  for (std::size_t k = 0; k < lines.size(); ++k)
    if (lines[k].compare(0, prefix.size(), prefix) == 0) return k;
  throw std::runtime_error("no line starts with " + prefix);
}

long line_no(std::size_t index) { return static_cast<long>(index) + 1; }

}  // namespace

std::vector<Malformed> malformed_transcripts() {
  // The worked example: three layers, then D.
  const Lines base = split(run_laplace("1 1\n0\n0\n0\n100\nY\nY\n3\nD\n"));
  const std::size_t heading = find(base, "The Boundary Values of the Grid");
  const std::size_t record = find(base, "          2           2           2");  // layer 2, (2,2)
  const std::size_t layer3_end = find(base, "          3           6           4");
  // The closing record is the last line of exactly 47 characters. If no line has that length, this
  // stays 0.
  std::size_t closing = 0;
  for (std::size_t k = 0; k < base.size(); ++k)
    if (base[k].size() == 47) closing = k;

  std::vector<Malformed> out;
  // Each case copies base, so its edit never leaks into other cases. The auto parameter lets every
  // edit be a lambda of its own type.
  auto changed = [&](std::string name, long line, std::string reason, auto edit) {
    Lines lines = base;
    edit(lines);
    out.push_back({std::move(name), join(lines), line, std::move(reason)});
  };

  changed("truncated layer record", line_no(record), "expected a layer record of 51 characters",
          [&](Lines& l) { l[record].resize(30); });
  // Dropping the first character and padding the end keeps the length at 51, so only the alignment
  // of the fields is wrong.
  changed("fields one column to the left", line_no(record), "columns 1-11 (the layer) do not hold one right-aligned number",
          [&](Lines& l) { l[record] = l[record].substr(1) + " "; });
  changed("layer records out of order", line_no(record + 1),
          "expected the record of layer 2, column 3, row 2; found layer 2, column 4, row 2",
          [&](Lines& l) { std::swap(l[record + 1], l[record + 2]); });
  // Index 10 is column 11, the last character of the layer field, so "2" becomes "3".
  changed("record of the wrong layer", line_no(record), "expected the record of layer 2, column 2, row 2; found layer 3",
          [&](Lines& l) { l[record][10] = '3'; });
  changed("layer cut short", line_no(layer3_end), "layer 3 ends after 14 of its 15 records",
          [&](Lines& l) { l.erase(l.begin() + static_cast<long>(layer3_end)); });
  // Layer 2's 15 records start at record, which puts its blank line at record + 15.
  changed("no blank record after a layer", line_no(record + 15),
          "expected the blank record after the 15 records of layer 2",
          [&](Lines& l) { l.erase(l.begin() + static_cast<long>(record + 15)); });
  changed("garbage in the boundary report", line_no(heading + 5), "expected a boundary record of 39 characters",
          [&](Lines& l) { l.insert(l.begin() + static_cast<long>(heading + 5), "garbage"); });
  changed("boundary records out of order", line_no(heading + 1),
          "expected the boundary record of column 1, row 1; found column 2, row 1",
          [&](Lines& l) { std::swap(l[heading + 1], l[heading + 2]); });
  changed("a byte that is not text", line_no(record), "the byte 0x01 in column 6 is not printable text",
          [&](Lines& l) { l[record][5] = '\x01'; });
  changed("value that is not a number", line_no(record), "columns 36-51 (the value) do not hold a real as the program prints it",
          [&](Lines& l) { l[record].replace(l[record].size() - 9, 9, "12.5.0000"); });
  changed("integer with a leading zero", line_no(record), "columns 1-11 (the layer) do not hold an integer",
          [&](Lines& l) { l[record].replace(9, 2, "02"); });
  changed("closing record that does not repeat the boundary", line_no(closing),
          "the closing record's third value is 1.000000",
          [&](Lines& l) { l[closing].replace(l[closing].size() - 12, 12, "    1.000000"); });
  changed("prompts out of order", 4, "expected \"What is the Lower Boundary Value\"",
          [&](Lines& l) { std::swap(l[3], l[4]); });
  // The appended line sits at index base.size(), which is line base.size() + 1, as line_no gives.
  changed("unknown line after the menu", line_no(base.size()), "after the menu expected",
          [&](Lines& l) { l.push_back("THE END"); });

  out.push_back({"empty", "", 1, "empty"});
  out.push_back({"not a transcript", "hello world\r\n", 1,
                 "expected \"THIS PROGRAM CALCULATES THE VALUES FOR THE LAPLACE FUNCTION\""});
  out.push_back({"not a transcript, without a line end", "hello world", 1, "found \"hello world\""});
  // The lines before record, followed by a partial record with no CR LF, so the cut falls on the
  // record's own line.
  Lines head(base.begin(), base.begin() + static_cast<long>(record));
  out.push_back({"a cut line that no record starts with", join(head) + "          2  x", line_no(record),
                 "expected a layer record"});
  changed("an empty line that no report follows", line_no(record), "an empty line that is not followed by a run-time error report",
          [&](Lines& l) { l.insert(l.begin() + static_cast<long>(record), ""); });
  changed("a report with no error number", line_no(record), "names its error as F or M and four digits",
          [&](Lines& l) { l.insert(l.begin() + static_cast<long>(record), "run-time error X6501: READ(CON)"); });
  changed("records after a report", line_no(record + 2), "expected nothing more after the run-time error report",
          [&](Lines& l) {
            // Both lines are inserted at the same index, so the later insert comes first: the
            // heading, then its message. The original record moves to record + 2.
            l.insert(l.begin() + static_cast<long>(record), "- the input ended before the answer was given");
            l.insert(l.begin() + static_cast<long>(record), "run-time error F6501: READ(CON)");
          });
  // Index 3 is column 4, the column the reason names.
  changed("a CR inside a line", line_no(heading), "a CR in column 4",
          [&](Lines& l) { l[heading][3] = '\r'; });
  return out;
}

}  // namespace laplace::view::testing
