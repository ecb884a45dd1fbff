// laplace-view's reader (view_core/run_reader.h) on any input, fed in pieces
// as a file or a pipe delivers it. The first byte says what the rest is:
//
//   bits 0-1  0: any transcript; 1: any transcript, a NUL, then any answers;
//             2: answers for the program, whose saved output is read;
//             3: the same answers typed at a terminal, whose capture is read
//   bit 2     2: standard error mixed in; 3: the capture with script's lines
//   bit 3     2 and 3: the answers given to the reader too
//   bits 4-7  with the rest's bytes, where the pieces are cut
//
// For the program's own output (the program run in-process on the fake
// platform, as the dialogue fuzzer runs it) the reader must never refuse it
// and must give every complete layer the output holds, with its values as
// printed. Every input must give the same model whole and in pieces, and a
// refusal must name a line of the input and a reason. A crash, a sanitizer's
// report or a hang (libFuzzer's -timeout) is a finding too.
//
// A run that would print without end is cut at a write budget: standard
// output then ends as a full disk leaves it (the form without standard
// error), and a terminal shows a Ctrl-C there (^C, status 130).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/wiring.h"
#include "tests/support/in_process.h"
#include "view_core/model_json.h"
#include "view_core/run_reader.h"

namespace laplace::fuzz {
namespace {

constexpr int WRITE_BUDGET = 800;
constexpr std::size_t RECORD_BUFFER = 132;  // the most one read of standard input takes

std::uint64_t mix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9e3779b97f4a7c15u);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
  return z ^ (z >> 31);
}

struct Layer {
  int pass;
  std::int64_t layer;
  std::vector<std::string> texts;
  bool operator==(const Layer&) const = default;
};

struct Reading {
  std::string json;
  std::vector<Layer> layers;
  std::optional<view::ReadError> error;
};

// The reader on `transcript` (and `answers`), the transcript fed whole when
// `seed` is 0, else in pieces of 1 byte to a few thousand.
Reading read(const std::string& transcript, const std::optional<std::string>& answers, std::uint64_t seed) {
  view::RunReader reader({view::DEFAULT_MAX_FRAMES, "fuzz"});
  Reading r;
  reader.on_layer([&r](const view::Pass& pass, std::int64_t layer, const view::Interior& values) {
    Layer l{pass.number, layer, {}};
    for (const view::Reading& v : values) l.texts.push_back(v.text);
    r.layers.push_back(std::move(l));
  });
  if (answers) reader.answers_file(*answers);
  std::size_t at = 0;
  while (at < transcript.size()) {
    std::size_t n = transcript.size() - at;
    if (seed != 0) {
      const std::uint64_t z = mix(seed);
      const std::size_t most[] = {1, 3, 17, 131, 4096};
      n = std::min<std::size_t>(n, 1 + (z >> 8) % most[z % 5]);
    }
    reader.feed(std::string_view(transcript).substr(at, n));
    at += n;
  }
  reader.end();
  const view::RunModel model = reader.model();
  r.json = view::model_json(model, "fuzz");
  r.error = model.error;
  return r;
}

long lines_of(const std::string& text) {
  long n = 0;
  for (const char c : text) n += c == '\n' ? 1 : 0;
  return n + 1;
}

// The complete layers of layer 2 and on in the program's standard output:
// 15 records of one layer in a row, each value as printed.
std::vector<Layer> complete_layers(const std::string& out) {
  std::vector<Layer> layers;
  Layer current{0, 0, {}};
  std::size_t at = 0;
  while (at < out.size()) {
    std::size_t end = out.find("\r\n", at);
    if (end == std::string::npos) end = out.size();
    const std::string_view body = std::string_view(out).substr(at, end - at);
    at = end + 2;
    std::vector<std::string> w;
    for (std::size_t k = 0; k < body.size();) {
      const std::size_t b = body.find_first_not_of(' ', k);
      if (b == std::string_view::npos) break;
      const std::size_t e = std::min(body.find(' ', b), body.size());
      w.emplace_back(body.substr(b, e - b));
      k = e;
    }
    if (body.size() != 51 || w.size() != 4) {
      current = {0, 0, {}};
      continue;
    }
    const std::int64_t layer = std::stoll(w[0]);
    if (layer != current.layer) current = {0, layer, {}};
    current.texts.push_back(w[3]);
    if (current.texts.size() == 15) layers.push_back(current);
  }
  return layers;
}

std::string escape_text(const std::string& s) { return escaped(s.substr(0, 3000)); }

// The program on `answers`, and the form of its output that the reader gets.
struct Saved {
  std::string transcript;
  std::string out;  // the program's standard output, as far as the form goes
};

Saved run_redirected(const std::string& answers, bool mixed) {
  testing::Program p;
  p.platform.input = answers;
  p.platform.fail_write_number = WRITE_BUDGET;
  p.platform.fail_write_kind = platform::WriteFailure::device_full;
  p.platform.fail_later_writes = true;
  p.run();
  if (p.platform.writes.size() >= WRITE_BUDGET) return {p.platform.out, p.platform.out};  // a full disk
  if (!mixed) return {p.platform.out, p.platform.out};
  std::string both;
  for (const testing::WriteCall& w : p.platform.writes) both += w.bytes;
  return {both, p.platform.out};
}

// What a terminal shows: the program's LF as CR LF, and each typed line's
// echo, the line end as CR LF, where the program reads it.
std::string shown_at_terminal(const std::string& bytes) {
  std::string s;
  for (const char c : bytes) {
    if (c == '\n') s += '\r';
    s += c;
  }
  return s;
}

Saved run_typed(const std::string& typed, bool script_lines) {
  testing::Program p;
  p.platform.input = typed;
  p.platform.input_is_character_device = true;
  p.platform.output_is_character_device = true;
  p.platform.line_at_a_time = true;
  p.platform.fail_write_number = WRITE_BUDGET;
  p.platform.fail_write_kind = platform::WriteFailure::device_full;
  p.platform.fail_later_writes = true;
  const int status = p.run();
  const bool stopped = p.platform.writes.size() >= WRITE_BUDGET;
  // The echo at each read: a read takes a line, or a record's worth of a
  // longer one; the whole line shows when it is typed, at its first read.
  std::vector<std::string> read_bytes;
  for (std::size_t at = 0; at < typed.size();) {
    const std::size_t lf = typed.find('\n', at);
    const std::size_t line_end = lf == std::string::npos ? typed.size() : lf + 1;
    read_bytes.push_back(typed.substr(at, line_end - at));
    for (at += std::min(RECORD_BUFFER, line_end - at); at < line_end; at += std::min(RECORD_BUFFER, line_end - at)) {
      read_bytes.emplace_back();
    }
  }
  std::string screen, out;
  std::size_t echoed = 0;
  auto echo_up_to = [&](int reads) {
    for (; echoed < static_cast<std::size_t>(reads); ++echoed) {
      if (echoed < read_bytes.size()) screen += shown_at_terminal(read_bytes[echoed]);
    }
  };
  for (std::size_t k = 0; k < p.platform.writes.size(); ++k) {
    const testing::WriteCall& w = p.platform.writes[k];
    if (stopped && k + 1 >= WRITE_BUDGET) break;
    echo_up_to(w.reads_before);
    screen += shown_at_terminal(w.bytes);
    if (w.fd == platform::STANDARD_OUTPUT) out += w.bytes;
  }
  if (!stopped) {
    echo_up_to(p.platform.reads);
  } else {
    screen += "^C";
  }
  if (script_lines) {
    screen = "Script started on 2026-12-13 11:33:11+00:00 [COMMAND=\"laplace\" TERM=\"xterm\" TTY=\"/dev/pts/0\" "
             "COLUMNS=\"80\" LINES=\"24\"]\n" +
             screen + "\nScript done on 2026-12-13 11:33:12+00:00 [COMMAND_EXIT_CODE=\"" +
             std::to_string(stopped ? 130 : status) + "\"]\n";
  }
  return {screen, out};
}

// Only what a person can type at a terminal in its usual mode: no control
// characters but the tab (the others edit the line, end it, or signal), CR
// as Enter, turned into LF.
std::string typable(std::string_view in) {
  std::string out;
  for (const char c : in) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\r' || c == '\n') {
      out += '\n';
    } else if (c == '\t' || (u >= 32 && u != 127)) {
      out += c;
    }
  }
  return out;
}

void check_same_whole_and_in_pieces(const Reading& whole, const Reading& pieces, const std::string& what) {
  FUZZ_CHECK(whole.json == pieces.json, "the model read in pieces differs from the one read whole: " + what +
                                            "\nwhole  " + whole.json.substr(0, 2000) + "\npieces " +
                                            pieces.json.substr(0, 2000));
  FUZZ_CHECK(whole.layers == pieces.layers, "the layers read in pieces differ: " + what);
}

}  // namespace
}  // namespace laplace::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace laplace::fuzz;
  if (size == 0) return 0;
  const unsigned how = data[0];
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::uint64_t seed = seed_of(rest) ^ (static_cast<std::uint64_t>(how >> 4) << 56);
  seed |= 1;

  std::string transcript;
  std::optional<std::string> answers;
  std::string out;
  const bool own = (how & 3) >= 2;
  if ((how & 3) == 0) {
    transcript = rest;
  } else if ((how & 3) == 1) {
    const std::size_t nul = rest.find('\0');
    transcript = rest.substr(0, nul);
    if (nul != std::string::npos) answers = rest.substr(nul + 1);
  } else if ((how & 3) == 2) {
    const Saved s = run_redirected(rest, (how & 4) != 0);
    transcript = s.transcript;
    out = s.out;
    if ((how & 8) != 0) answers = rest;
  } else {
    const std::string typed = typable(rest);
    const Saved s = run_typed(typed, (how & 4) != 0);
    transcript = s.transcript;
    out = s.out;
    if ((how & 8) != 0) answers = typed;
  }

  const std::string what = "form " + std::to_string(how & 15) + ", transcript \"" + escape_text(transcript) +
                           "\"" + (answers ? ", answers \"" + escape_text(*answers) + "\"" : std::string());
  const Reading whole = read(transcript, answers, 0);
  const Reading pieces = read(transcript, answers, seed);
  check_same_whole_and_in_pieces(whole, pieces, what);
  if (whole.error) {
    FUZZ_CHECK(!own, "the program's own output is refused at line " + std::to_string(whole.error->line) + " (" +
                         (whole.error->in_answers ? "answers" : "transcript") + "): " + whole.error->reason + "\n" + what);
    const long most = lines_of(whole.error->in_answers ? *answers : transcript);
    FUZZ_CHECK(whole.error->line >= 1 && whole.error->line <= most && !whole.error->reason.empty(),
               "a refusal without a line of the input or a reason: line " + std::to_string(whole.error->line) +
                   ", reason \"" + whole.error->reason + "\"\n" + what);
  }
  if (own) {
    // Every complete layer of the output, in order, as printed.
    std::vector<Layer> given;
    for (const Layer& l : whole.layers) {
      if (l.layer >= 2) given.push_back({0, l.layer, l.texts});
    }
    const std::vector<Layer> printed = complete_layers(out);
    std::size_t same = 0;
    while (same < given.size() && same < printed.size() && given[same] == printed[same]) ++same;
    FUZZ_CHECK(given.size() == printed.size() && same == printed.size(),
               "the reader gives " + std::to_string(given.size()) + " layers past layer 1, the output holds " +
                   std::to_string(printed.size()) + "; the first that differs is number " + std::to_string(same + 1) +
                   "\n" + what);
  }
  return 0;
}
