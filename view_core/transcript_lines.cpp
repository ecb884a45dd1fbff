#include "view_core/transcript_lines.h"

#include <cstring>
#include <utility>

namespace laplace::view {
namespace {

// script(1) of util-linux writes these lines around what the terminal showed,
// with -q as well; the last one comes after a LF of its own.
constexpr std::string_view CAPTURE_START = "Script started on ";
constexpr std::string_view CAPTURE_DONE = "Script done on ";
constexpr std::string_view CAPTURE_STATUS = "COMMAND_EXIT_CODE=\"";

// The text of a UTF-16 code unit outside ASCII: no saved run holds one, and
// the byte is not text, so it is refused where a run's record should be.
constexpr char NOT_ASCII = '\xFF';

std::optional<int> command_status(std::string_view trailer) {
  const std::size_t at = trailer.find(CAPTURE_STATUS);
  if (at == std::string_view::npos) return std::nullopt;
  int status = 0;
  std::size_t k = at + CAPTURE_STATUS.size();
  const std::size_t first = k;
  while (k < trailer.size() && k - first < 4 && trailer[k] >= '0' && trailer[k] <= '9')
    status = status * 10 + (trailer[k++] - '0');
  if (k == first || k == trailer.size() || trailer[k] != '"') return std::nullopt;
  return status;
}

}  // namespace

void TranscriptLines::fail(long line, std::string reason) {
  if (!problem_) problem_ = LineProblem{line, std::move(reason)};
}

// The encoding shows in the first bytes: a UTF-16 byte-order mark, or UTF-8's.
bool TranscriptLines::decide_encoding(bool at_end) {
  const auto starts = [&](std::string_view mark) { return head_.compare(0, mark.size(), mark) == 0; };
  std::size_t mark = 0;
  if (head_.size() >= 2 && starts("\xFF\xFE")) {
    encoding_ = TextEncoding::utf16le;
    mark = 2;
  } else if (head_.size() >= 2 && starts("\xFE\xFF")) {
    encoding_ = TextEncoding::utf16be;
    mark = 2;
  } else if (head_.size() >= 3 && starts("\xEF\xBB\xBF")) {
    encoding_ = TextEncoding::utf8_bom;
    mark = 3;
  } else if (head_.size() < 3 && !at_end && std::string_view("\xEF\xBB\xBF").starts_with(head_)) {
    return false;  // a UTF-8 mark may be on its way
  } else if (head_.size() < 2 && !at_end && (head_.empty() || head_[0] == '\xFF' || head_[0] == '\xFE')) {
    return false;  // a UTF-16 mark may be on its way
  }
  decided_ = encoding_;
  const std::string_view rest = std::string_view(head_).substr(mark);
  if (encoding_ == TextEncoding::utf16le || encoding_ == TextEncoding::utf16be) decode_utf16(rest);
  else piece_ = rest;
  return true;
}

void TranscriptLines::decode_utf16(std::string_view bytes) {
  decoded_.clear();
  std::size_t k = 0;
  const auto unit = [&](unsigned a, unsigned b) {
    const unsigned u = encoding_ == TextEncoding::utf16le ? (a | b << 8u) : (a << 8u | b);
    decoded_ += u < 0x80 ? static_cast<char>(u) : NOT_ASCII;
  };
  if (odd_byte_ && !bytes.empty()) {
    unit(*odd_byte_, static_cast<std::uint8_t>(bytes[0]));
    odd_byte_.reset();
    k = 1;
  }
  for (; k + 1 < bytes.size(); k += 2) unit(static_cast<std::uint8_t>(bytes[k]), static_cast<std::uint8_t>(bytes[k + 1]));
  if (k < bytes.size()) odd_byte_ = static_cast<std::uint8_t>(bytes[k]);
  piece_ = decoded_;
}

void TranscriptLines::feed(std::string_view bytes) {
  if (problem_ || ended_) return;
  if (!decided_) {
    head_.append(bytes);
    (void)decide_encoding(false);
    return;
  }
  if (encoding_ == TextEncoding::utf16le || encoding_ == TextEncoding::utf16be) decode_utf16(bytes);
  else piece_ = bytes;
}

void TranscriptLines::end() {
  if (!decided_) (void)decide_encoding(true);
  ended_ = true;
}

std::optional<TranscriptLine> TranscriptLines::split() {
  if (clear_partial_) {
    partial_.clear();
    clear_partial_ = false;
  }
  const void* lf = piece_.empty() ? nullptr : std::memchr(piece_.data(), '\n', piece_.size());
  std::string_view text;
  if (lf == nullptr) {
    partial_.append(piece_);
    piece_ = {};
    if (partial_.size() > MAX_LINE)
      fail(number_ + 1, "a line of more than " + std::to_string(MAX_LINE) + " bytes, which no run of laplace writes");
    if (!ended_ || last_given_ || problem_) return std::nullopt;
    // The file's last line, without a line end; a CR left there was cut
    // from its LF.
    last_given_ = true;
    clear_partial_ = true;
    text = partial_;
    while (text.ends_with('\r')) text.remove_suffix(1);
    if (partial_.empty()) return std::nullopt;
    return TranscriptLine{text, LineEnd::none, ++number_};
  }
  const auto k = static_cast<std::size_t>(static_cast<const char*>(lf) - piece_.data());
  if (partial_.empty()) {
    text = piece_.substr(0, k);
  } else {
    partial_.append(piece_.substr(0, k));
    text = partial_;
    clear_partial_ = true;
  }
  piece_.remove_prefix(k + 1);
  ++number_;
  if (text.size() > MAX_LINE) {
    fail(number_, "a line of more than " + std::to_string(MAX_LINE) + " bytes, which no run of laplace writes");
    return std::nullopt;
  }
  LineEnd end = LineEnd::lf;
  if (text.ends_with("\r\r")) {
    end = LineEnd::crcrlf;
    text.remove_suffix(2);
  } else if (text.ends_with('\r')) {
    end = LineEnd::crlf;
    text.remove_suffix(1);
  }
  return TranscriptLine{text, end, number_};
}

// A capture's first line is its own; each line after it is held back one
// line, to see whether the capture's last line follows.
std::optional<TranscriptLine> TranscriptLines::captured(TranscriptLine line) {
  if (line.number == 1 && line.text.starts_with(CAPTURE_START)) {
    capture_.started = true;
    return std::nullopt;
  }
  if (!capture_.started) return line;
  if (capture_.done) {
    fail(line.number, line.text.starts_with(CAPTURE_START)
                          ? "a second capture after the first one's last line: give one run at a time"
                          : "a line after the capture's last line (\"Script done on ...\")");
    return std::nullopt;
  }
  std::optional<TranscriptLine> out;
  if (line.text.starts_with(CAPTURE_DONE)) {
    capture_.done = true;
    capture_.command_status = command_status(line.text);
    // The line before it ends in the capture's own LF, not the program's.
    if (held_ && !held_->text.empty()) {
      out = give_held();
      out->end = LineEnd::none;
    }
    held_.reset();
    return out;
  }
  if (held_) out = give_held();
  held_text_.assign(line.text);
  held_ = line;
  held_->text = held_text_;
  return out;
}

TranscriptLine TranscriptLines::give_held() {
  given_text_.assign(held_text_);
  TranscriptLine out = *held_;
  out.text = given_text_;
  held_.reset();
  return out;
}

std::optional<TranscriptLine> TranscriptLines::next() {
  while (!problem_) {
    std::optional<TranscriptLine> raw = split();
    if (!raw) {
      if (!ended_ || !last_given_ || !held_) return std::nullopt;
      return give_held();  // the end of a capture that lacks its last line
    }
    if (std::optional<TranscriptLine> line = captured(*raw)) return line;
  }
  return std::nullopt;
}

}  // namespace laplace::view

namespace laplace::view {

std::optional<OutputLine> OutputLines::next() {
  if (clear_) {
    joined_.clear();
    enters_.clear();
    clear_ = false;
  }
  if (release_held_) {
    // The lines held while the form was not known, each a line of its own.
    if (!held_.empty()) {
      given_ = std::move(held_.front());
      held_.erase(held_.begin());
      if (held_.empty()) release_held_ = false;
      const auto& [text, end, number] = given_;
      return OutputLine{text, {}, end, number, number, false};
    }
    release_held_ = false;
  }
  while (!problem_) {
    const std::optional<TranscriptLine> l = file_.next();
    if (!l) break;
    switch (l->end) {
      case LineEnd::lf: ++counts_.lf; break;
      case LineEnd::crlf: ++counts_.crlf; break;
      case LineEnd::crcrlf: ++counts_.crcrlf; break;
      case LineEnd::none: break;
    }
    // The first line that the program ended tells: at a terminal its line
    // ends are CR CR LF. Typed lines (CR LF) may come before it.
    if (!terminal_) {
      if (l->end == LineEnd::crcrlf) terminal_ = true;
      else if (l->end != LineEnd::crlf || enters_.size() >= MAX_EARLY_TYPED_LINES) terminal_ = false;
      if (terminal_ == true) held_.clear();  // they are typed lines, joined
      if (terminal_ == false && !enters_.empty()) {
        // Not a terminal's: the lines held are lines of their own.
        held_.emplace_back(l->text, l->end, l->number);
        release_held_ = true;
        joined_.clear();
        enters_.clear();
        return next();
      }
    }
    if (terminal_ == false) return OutputLine{l->text, {}, l->end, l->number, l->number, false};
    if (joined_.empty() && enters_.empty()) first_ = l->number;
    last_ = l->number;
    if (l->end == LineEnd::crlf) {  // an echoed Enter: the program's line goes on
      if (!terminal_) held_.emplace_back(l->text, l->end, l->number);
      joined_.append(l->text);
      enters_.push_back(joined_.size());
      if (joined_.size() + enters_.size() > MAX_LINE)
        problem_ = LineProblem{first_, "more than " + std::to_string(MAX_LINE) +
                                           " bytes of typed lines between two lines of the program's"};
      continue;
    }
    if (enters_.empty()) return OutputLine{l->text, {}, l->end, l->number, l->number, true};
    joined_.append(l->text);
    clear_ = true;
    return OutputLine{joined_, enters_, l->end, first_, last_, true};
  }
  if (!terminal_ && !held_.empty() && ended_ && !file_.problem()) {
    terminal_ = false;  // a file of CR LF lines that the program never ended
    release_held_ = true;
    joined_.clear();
    enters_.clear();
    return next();
  }
  if (problem_ || !ended_ || enters_.empty() || file_.problem()) return std::nullopt;
  // Typed lines after the program's last line end.
  clear_ = true;
  return OutputLine{joined_, enters_, LineEnd::none, first_, last_, true};
}

}  // namespace laplace::view
