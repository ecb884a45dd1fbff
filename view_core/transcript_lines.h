// The lines of a saved run, in whatever form it was saved: the program's own
// bytes (CR LF), the same with LF line ends, a terminal's record of them
// (each of the program's CR LF as CR CR LF, each echoed Enter as CR LF), a
// capture by script(1) with its first and last lines, a copy out of a
// terminal window, and Windows PowerShell's `>` (UTF-16 with a byte-order
// mark). Fed in pieces of any size; each line is handed out once, with its
// line end taken off.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace laplace::view {

// Far longer than any record (80 characters) or typed line (a terminal
// takes 4096): what is longer is not a transcript, however it goes on.
inline constexpr std::size_t MAX_LINE = 65536;

enum class LineEnd : std::uint8_t {
  lf,
  crlf,
  crcrlf,
  none,  // the file's last line, which has no line end of its own
};

enum class TextEncoding : std::uint8_t { bytes, utf8_bom, utf16le, utf16be };

struct TranscriptLine {
  std::string_view text;  // valid until the next call of next(), feed() or end()
  LineEnd end = LineEnd::none;
  long number = 0;  // the line of the file, counting from 1
};

// What the file holds beside the run: a capture's own first and last lines.
struct CaptureLines {
  bool started = false;               // "Script started on ..." is the first line
  bool done = false;                  // "Script done on ..." came after the run
  std::optional<int> command_status;  // its COMMAND_EXIT_CODE
};

// A line that no saved run can hold.
struct LineProblem {
  long line = 0;
  std::string reason;
};

class TranscriptLines {
 public:
  // The next piece of the file. Its bytes must stay valid until next() has
  // given back std::nullopt.
  void feed(std::string_view bytes);
  // The file is complete: its last line, if it has no line end, comes next.
  void end();
  // The next complete line; std::nullopt when the pieces so far hold no more
  // (or once there is a problem).
  std::optional<TranscriptLine> next();

  const std::optional<LineProblem>& problem() const { return problem_; }
  const CaptureLines& capture() const { return capture_; }
  TextEncoding encoding() const { return encoding_; }
  long lines() const { return number_; }

 private:
  std::optional<TranscriptLine> split();
  std::optional<TranscriptLine> captured(TranscriptLine line);
  TranscriptLine give_held();
  bool decide_encoding(bool at_end);
  void decode_utf16(std::string_view bytes);
  void fail(long line, std::string reason);

  std::string_view piece_;   // the bytes of the current piece not yet split
  bool ended_ = false;
  bool last_given_ = false;  // the last line (without a line end) is handed out
  std::string partial_;      // a line begun in an earlier piece
  bool clear_partial_ = false;
  long number_ = 0;

  std::optional<TextEncoding> decided_;
  TextEncoding encoding_ = TextEncoding::bytes;
  std::string head_;     // the first bytes, until the encoding is known
  std::string decoded_;  // a UTF-16 piece as bytes
  std::optional<std::uint8_t> odd_byte_;

  CaptureLines capture_;
  // In a capture, each line is held back one line: the one before "Script
  // done on" is the run's last, ended only by the capture's own LF.
  std::optional<TranscriptLine> held_;
  std::string held_text_;
  std::string given_text_;

  std::optional<LineProblem> problem_;
};

}  // namespace laplace::view

namespace laplace::view {

struct LineEndCounts {
  long lf = 0, crlf = 0, crcrlf = 0;
};

// A line of the program's output as the file holds it. At a terminal the
// echo of what the user types lands between two writes of the program:
// after a record on its line, on lines of its own, or (after a prompt) ahead
// of the next record; a terminal shows each of the program's CR LF as
// CR CR LF and each echoed Enter as CR LF. Where the file shows these line
// ends, every line up to one of the program's is one output line, which
// notes where the echoed Enters fell; elsewhere each line of the file is one.
struct OutputLine {
  std::string_view text;                  // valid until the next call
  std::span<const std::size_t> enters;    // offsets in text of echoed Enters
  LineEnd end = LineEnd::none;            // of its last line in the file
  long first = 0, last = 0;               // the lines of the file it spans
  bool terminal = false;                  // the file shows a terminal's line ends
};

class OutputLines {
 public:
  void feed(std::string_view bytes) { file_.feed(bytes); }
  void end() {
    file_.end();
    ended_ = true;
  }
  std::optional<OutputLine> next();

  const TranscriptLines& file() const { return file_; }
  const LineEndCounts& line_ends() const { return counts_; }
  // Known from the first line the program ended: CR CR LF at a terminal.
  std::optional<bool> terminal() const { return terminal_; }
  const std::optional<LineProblem>& problem() const { return problem_ ? problem_ : file_.problem(); }

 private:
  TranscriptLines file_;
  bool ended_ = false;
  std::optional<bool> terminal_;
  LineEndCounts counts_;
  // Lines held until the form is known, as they are.
  static constexpr std::size_t MAX_EARLY_TYPED_LINES = 64;
  std::vector<std::tuple<std::string, LineEnd, long>> held_;
  std::tuple<std::string, LineEnd, long> given_;
  bool release_held_ = false;
  std::string joined_;
  std::vector<std::size_t> enters_;
  long first_ = 0, last_ = 0;
  bool clear_ = false;
  std::optional<LineProblem> problem_;
};

}  // namespace laplace::view
