// One run-time error report as standard error receives it: a line end,
// "run-time error ", a letter and four digits, ": " and the context, a line
// end, "- " and the message on one line, and a closing line end.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace laplace::testing {

struct Report {
  char letter;          // 'F' (a statement's error) or 'M' (a floating-point trap)
  int number;           // four digits
  std::string context;  // "READ(CON)", "WRITE(CON)" or "MATH"
  std::string message;  // not empty
};

// `err` read as exactly one report; nothing when it is anything else.
inline std::optional<Report> parse_report(std::string_view err) {
  constexpr std::string_view HEAD = "\r\nrun-time error ";
  if (err.size() < HEAD.size() + 7 || err.substr(0, HEAD.size()) != HEAD) return std::nullopt;
  err.remove_prefix(HEAD.size());
  Report r{err[0], 0, "", ""};
  if (r.letter != 'F' && r.letter != 'M') return std::nullopt;
  for (std::size_t k = 1; k <= 4; ++k) {
    if (err[k] < '0' || err[k] > '9') return std::nullopt;
    r.number = 10 * r.number + (err[k] - '0');
  }
  if (err.substr(5, 2) != ": ") return std::nullopt;
  err.remove_prefix(7);
  const std::size_t context_end = err.find("\r\n- ");
  if (context_end == std::string_view::npos) return std::nullopt;
  r.context = err.substr(0, context_end);
  err.remove_prefix(context_end + 4);
  // The message and its line end, and nothing after them: no second report.
  if (err.size() < 3 || err.substr(err.size() - 2) != "\r\n") return std::nullopt;
  r.message = err.substr(0, err.size() - 2);
  if (r.context.find_first_of("\r\n") != std::string::npos || r.message.find_first_of("\r\n") != std::string::npos)
    return std::nullopt;
  return r;
}

}  // namespace laplace::testing
