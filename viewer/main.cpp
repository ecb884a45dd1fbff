// laplace-view: turns a saved run of laplace into one HTML page.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/answers.h"
#include "viewer/output_file.h"
#include "viewer/page.h"
#include "viewer/transcript.h"

namespace {

constexpr const char* HELP = R"(Usage: laplace-view [OPTION]... TRANSCRIPT [PAGE]

Writes one self-contained HTML page (no network, nothing else to load)
that shows a saved run of laplace:

  - the 7 x 5 grid of every layer as a colour map with the value in each
    cell, the edges included, with controls to step through the layers
    and to play them;
  - the largest change between successive layers against the layer
    number, on a log scale;
  - each pass of the sweeps separately (the first one, and one more after
    each menu answer A, B or C), as its own series in the plot;
  - where and how the transcript ends, and the run-time error report when
    it holds one.

TRANSCRIPT is the standard output of a run, for instance
    laplace < answers.txt > run.txt
    laplace-view run.txt run.html
Lines may end in CR LF, as the program writes them, or in LF alone. A
capture with the error report (laplace > run.txt 2>&1) shows the run up to
the report and the report itself; a run cut short (Ctrl-C, a full disk,
head) shows every complete layer. "-" reads standard input.

The page goes to PAGE, or to standard output when no page is named (or
PAGE is "-"). It can be opened at a layer: run.html#pass=2&layer=30.

Options:
  -o, --output=PAGE   write the page to PAGE.
      --answers=FILE  FILE holds the answers that produced the run (what
                      was typed or piped into laplace); the page then
                      shows each pass's dx and dy, boundary values and
                      number of iterations.
      --frames=N      keep at most N layers of each pass for stepping
                      through (at least 2, default 2000): longer passes
                      keep layer 1, every k-th layer after it and the
                      last one, and the page says so. The plot uses every
                      layer's change.
  -h, --help          show this text and exit.
      --version       show the version and exit.
An option's value may also follow as the next argument (--frames 50).

On a file that is not a transcript of laplace (or answers that do not fit
it), laplace-view names the line and the reason on standard error, writes
nothing and exits with status 1. Wrong usage exits with status 2.
)";

struct Arguments {
  std::string input;
  std::string output = "-";
  std::string answers;
  std::size_t max_frames = 2000;
};

int usage_error(const std::string& message) {
  std::cerr << "laplace-view: " << message << "\nTry 'laplace-view --help'.\n";
  return 2;
}

std::optional<std::size_t> parse_count(std::string_view text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  std::size_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::size_t>(c - '0');
  }
  return value;
}

std::string display_name(const std::string& path) {
  if (path == "-") return "standard input";
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Opens `path` for reading into `file`; "-" is standard input. Returns the
// stream, or nullptr after naming the failure on standard error.
std::istream* open_input(const std::string& path, std::ifstream& file) {
  if (path == "-") {
    laplace::view::read_standard_input_as_bytes();
    std::ios::sync_with_stdio(false);
    return &std::cin;
  }
  file.open(path, std::ios::binary);
  if (!file) {
    std::cerr << "laplace-view: " << path << ": cannot open: " << std::strerror(errno) << "\n";
    return nullptr;
  }
  return &file;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  Arguments a;
  std::vector<std::string> names;
  std::optional<std::string> output_option;
  bool options_done = false;
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string_view arg = args[k];
    if (options_done || arg == "-" || arg.size() < 2 || arg[0] != '-') {
      names.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      options_done = true;
      continue;
    }
    if (arg == "-h" || arg == "--help") {
      std::cout << HELP;
      return std::cout.flush() ? 0 : 1;
    }
    if (arg == "--version") {
      std::cout << "laplace-view " LAPLACE_VERSION "\n";
      return std::cout.flush() ? 0 : 1;
    }
    // An option with a value: --name=VALUE, --name VALUE, -oVALUE, -o VALUE.
    std::string_view name = arg, value;
    bool has_value = false;
    if (arg.starts_with("--")) {
      const std::size_t equals = arg.find('=');
      if (equals != std::string_view::npos) {
        name = arg.substr(0, equals);
        value = arg.substr(equals + 1);
        has_value = true;
      }
    } else {
      name = arg.substr(0, 2);
      if (arg.size() > 2) {
        value = arg.substr(2);
        has_value = true;
      }
    }
    if (name != "--frames" && name != "--answers" && name != "--output" && name != "-o")
      return usage_error("unknown option " + std::string(arg));
    if (!has_value) {
      if (k + 1 == args.size()) return usage_error("option " + std::string(name) + " needs a value");
      value = args[++k];
    }
    if (name == "--frames") {
      const auto n = parse_count(value);
      if (!n || *n < 2) return usage_error("--frames needs a whole number of at least 2");
      a.max_frames = *n;
    } else if (name == "--answers") {
      a.answers = value;
    } else {
      output_option = std::string(value);
    }
  }
  if (names.empty()) return usage_error("give the transcript to show (\"-\" for standard input)");
  if (names.size() > 2 || (names.size() == 2 && output_option))
    return usage_error("give one transcript and at most one page (as the second name or with -o)");
  a.input = names[0];
  if (names.size() == 2) a.output = names[1];
  if (output_option) a.output = *output_option;
  if (a.input == "-" && a.answers == "-") return usage_error("the transcript and the answers cannot both be standard input");

  laplace::view::Run run;
  std::string reading = a.input == "-" ? "standard input" : a.input;
  try {
    std::ifstream file;
    std::istream* in = open_input(a.input, file);
    if (in == nullptr) return 1;
    run = laplace::view::read_transcript(*in, {a.max_frames});
    if (!a.answers.empty()) {
      reading = a.answers == "-" ? "standard input" : a.answers;
      std::ifstream answers_file;
      std::istream* answers = open_input(a.answers, answers_file);
      if (answers == nullptr) return 1;
      laplace::view::add_answers(*answers, run);
    }
  } catch (const laplace::view::TranscriptError& e) {
    std::cerr << "laplace-view: " << reading << ": line " << e.line() << ": " << e.reason()
              << "\nlaplace-view: no page written\n";
    return 1;
  }

  const std::string page = laplace::view::render_page(run, {display_name(a.input)});
  const std::string failure = laplace::view::write_whole_file(a.output, page);
  if (!failure.empty()) {
    std::cerr << "laplace-view: " << failure << "\n";
    return 1;
  }
  return 0;
}
