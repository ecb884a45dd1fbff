#include "view_core/typed_echo.h"

#include <utility>

namespace laplace::view {

void TypedEcho::shown(std::string_view text, long line) {
  for (std::size_t k = 0; k < text.size(); ++k) {
    const char c = text[k];
    // Backspace erases one column: "\b \b", whatever pieces it comes in.
    if (c == '\b' && erasing_ == 0) {
      erasing_ = 1;
      continue;
    }
    if (erasing_ == 1 && c == ' ') {
      erasing_ = 2;
      continue;
    }
    if (erasing_ == 2 && c == '\b') {
      erasing_ = 0;
      if (!line_.empty() && --line_.back().columns == 0) line_.pop_back();
      continue;
    }
    erasing_ = 0;
    if (line_.empty()) first_line_ = line;
    // A control character shows as ^ and a letter (ECHOCTL): ^C and ^\ end
    // the program (they never reach it), unless the program prints after
    // them: then they were typed as they show. ^? is DEL.
    if (c == '^' && k + 1 < text.size()) {
      const char x = text[k + 1];
      if (x == 'C' || x == '\\') {
        if (interrupted_at_ == 0) interrupted_at_ = line;
        line_.push_back({c, 1});
        continue;
      }
      if ((x >= '@' && x <= '_') || x == '?') {
        line_.push_back({static_cast<char>(x == '?' ? 0x7F : x - '@'), 2});
        ++k;
        continue;
      }
    }
    line_.push_back({c, 1});
  }
}

void TypedEcho::end_read(bool with_lf, long line) {
  TypedRead r;
  for (const Typed& t : line_) r.bytes += t.c;
  if (with_lf) r.bytes += '\n';
  r.first_line = line_.empty() ? line : first_line_;
  r.last_line = line;
  reads_.push_back(std::move(r));
  line_.clear();
  erasing_ = 0;
}

void TypedEcho::enter(long line) { end_read(true, line); }

void TypedEcho::program_printed() { interrupted_at_ = 0; }

bool TypedEcho::hand_over() {
  if (line_.empty() || interrupted_at_ != 0) return false;
  end_read(false, first_line_);
  return true;
}

std::vector<TypedRead> TypedEcho::take_reads() { return std::exchange(reads_, {}); }

}  // namespace laplace::view
