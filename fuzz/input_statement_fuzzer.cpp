// Input statements on arbitrary bytes. The first bytes choose up to three
// statements (two reals, one integer, a one-character text, a text of another
// length, several integers, or a mix), each after a prompt; the rest is
// standard input. Every statement list runs on every wiring. Each run must end
// with every statement done, or with exactly one report of the scanner's or
// the conversions' errors and status 1; standard output must hold the prompts
// and their line ends as the rules of the console line say; and wherever the
// typed lines and the redirected reads cannot differ, the wirings must agree
// on every variable, the report and the status. Every integer and real a
// statement assigns is the value the conversion references of the test
// support give for the value text the scanner collected.
#include <bit>
#include <cmath>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "console_io/console_io.h"
#include "console_io/input_statement.h"
#include "console_io/output_statement.h"
#include "console_io/scanner.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/report_check.h"
#include "fuzz/wiring.h"
#include "runtime/run_time.h"
#include "runtime/termination.h"
#include "tests/support/conversion_reference.h"
#include "tests/support/fake_platform.h"
#include "tests/support/in_process.h"

namespace laplace::fuzz {
namespace {

enum class Kind : std::uint8_t { integer, real, text };

struct Item {
  Kind kind;
  std::int32_t length;  // of a text
};

using Shape = std::vector<Item>;

// Bytes of the fuzz input, taken from the front; zeros once they run out.
struct Bytes {
  const std::uint8_t* data;
  std::size_t size;
  std::uint8_t next() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
};

std::int32_t text_length(std::uint8_t b) {
  // -2 to 237, and 250 to 310 around the 260 bytes of the value text.
  return b < 240 ? std::int32_t{b} - 2 : 250 + (b - 240) * 4;
}

Shape shape_from(Bytes& in) {
  const std::uint8_t s = in.next();
  const int count = s / 6;
  switch (s % 6) {
    case 0: return {{Kind::real, 4}, {Kind::real, 4}};
    case 1: return {{Kind::integer, 4}};
    case 2: return {{Kind::text, 1}};
    case 3: return {{Kind::text, text_length(in.next())}};
    case 4: return Shape(static_cast<std::size_t>(2 + count % 7), Item{Kind::integer, 4});
    default: {
      Shape shape;
      for (int k = 0; k < 1 + count % 8; ++k) {
        const std::uint8_t b = in.next();
        const auto kind = static_cast<Kind>(b % 3);
        shape.push_back({kind, kind == Kind::text ? 1 + (b / 3) % 8 : 4});
      }
      return shape;
    }
  }
}

constexpr std::uint32_t REAL_SENTINEL = 0x7FA00001u;  // a signalling NaN: no real text gives it
constexpr std::int32_t INTEGER_SENTINEL = 0x5A5A5A5A;
constexpr char TEXT_SENTINEL = '\xA5';

// One receiving variable in storage of exactly its own size, so that a byte
// stored beyond it is caught.
struct Variable {
  Item item;
  std::unique_ptr<std::int32_t> integer;
  std::unique_ptr<float> real;
  std::unique_ptr<char[]> text;

  explicit Variable(Item i) : item(i) {
    switch (i.kind) {
      case Kind::integer: integer = std::make_unique<std::int32_t>(INTEGER_SENTINEL); break;
      case Kind::real: real = std::make_unique<float>(std::bit_cast<float>(REAL_SENTINEL)); break;
      case Kind::text: {
        const auto n = static_cast<std::size_t>(std::max(i.length, 0));
        text = std::make_unique<char[]>(n);
        std::memset(text.get(), TEXT_SENTINEL, n);
        break;
      }
    }
  }

  std::string bytes() const {
    switch (item.kind) {
      case Kind::integer: return {reinterpret_cast<const char*>(integer.get()), 4};
      case Kind::real: return {reinterpret_cast<const char*>(real.get()), 4};
      case Kind::text: return {text.get(), static_cast<std::size_t>(std::max(item.length, 0))};
    }
    return {};
  }
};

std::string prompt(std::size_t k) { return "Answer " + std::to_string(k + 1) + ":"; }

// The program's main routine for this run: each statement after its prompt.
struct Statements {
  console_io::ConsoleIo& io;
  testing::FakePlatform& platform;
  std::vector<std::vector<Variable>> variables;
  std::size_t completed = 0;
  int reads_at_start = 0;  // reads made before the running statement
  std::size_t consumed_at_start = 0;  // input bytes read before it
  // A statement ended with bytes of its record not taken: a parenthesized
  // value that ran past its line end leaves the rest of the next line, which
  // the shared console drops at the next statement and other wirings keep.
  bool record_left = false;

  // The first assignment that differs from the conversion references.
  std::string mismatch;

  // A number the statement has just assigned (or left alone), against the
  // reference conversion of the value text it holds.
  void check_assigned(const Variable& v, const std::string& before, bool skipped) {
    if (!mismatch.empty()) return;
    const console_io::ScanState& scan = io.scan;
    if (skipped || scan.value_length == 0) {
      if (v.bytes() != before) mismatch = "a variable changed without a value";
      return;
    }
    const std::string text(scan.value_text.data(),
                           static_cast<std::size_t>(std::min(scan.value_length, console_io::VALUE_TEXT_SIZE)));
    if (scan.mode != console_io::ScanMode::plain || scan.value_length > console_io::VALUE_TEXT_SIZE) {
      mismatch = "a number assigned from \"" + escaped(text) + "\", which is not a plain value";
      return;
    }
    const testing::reference::Converted c = v.item.kind == Kind::integer
                                                ? testing::reference::integer_of_text(text)
                                                : testing::reference::real_of_text(text);
    if (c.error != 0) {
      mismatch = "\"" + escaped(text) + "\" assigned, but it is error " + std::to_string(c.error);
    } else if (v.item.kind == Kind::integer && *v.integer != c.integer) {
      mismatch = "\"" + escaped(text) + "\" gave " + std::to_string(*v.integer) + ", not " + std::to_string(c.integer);
    } else if (v.item.kind == Kind::real &&
               std::bit_cast<std::uint32_t>(*v.real) != std::bit_cast<std::uint32_t>(c.real)) {
      char got[64];
      std::snprintf(got, sizeof got, "%a, not %a", static_cast<double>(*v.real), static_cast<double>(c.real));
      mismatch = "\"" + escaped(text) + "\" gave " + got;
    }
  }

  // The variable of the statement that failed with a conversion error
  // `error`: a real's error comes from its value text, which the reference
  // must refuse alike; an integer's from its value text or from a repeat
  // count, which the scanner holds in the same place.
  void check_failure(int error) {
    if (!mismatch.empty() || current == nullptr) return;
    const bool integer_error = error == 6100 || error == 6101 || error == 6302 || error == 6303;
    const bool real_error = error == 6102 || error == 6103 || error == 6104;
    const console_io::ScanState& scan = io.scan;
    if (scan.mode != console_io::ScanMode::plain || scan.value_length > console_io::VALUE_TEXT_SIZE) return;
    const std::string text(scan.value_text.data(), static_cast<std::size_t>(scan.value_length));
    int expected = -1;
    if (current->item.kind == Kind::integer && integer_error) expected = testing::reference::integer_of_text(text).error;
    if (current->item.kind == Kind::real && real_error) expected = testing::reference::real_of_text(text).error;
    if (expected != -1 && expected != error) {
      mismatch = "\"" + escaped(text) + "\" failed with " + std::to_string(error) + ", the reference gives " +
                 (expected == 0 ? std::string("a value") : std::to_string(expected));
    }
  }

  const Variable* current = nullptr;

  std::int32_t run() {
    for (std::size_t k = 0; k < variables.size(); ++k) {
      const std::string p = prompt(k);
      console_io::begin_output(io);
      console_io::put_text(io, p.data(), static_cast<std::int32_t>(p.size()));
      console_io::end_output(io);
      reads_at_start = platform.reads;
      consumed_at_start = platform.input_position;
      console_io::begin_input(io);
      for (Variable& v : variables[k]) {
        // After a slash (no repeat count going on) nothing is scanned.
        const bool skipped = io.scan.last_separator == '/' && io.scan.repeat_remaining == 0;
        const std::string before = v.bytes();
        current = &v;
        console_io::InputResult r;
        switch (v.item.kind) {
          case Kind::integer: r = console_io::get_integer(io, *v.integer); break;
          case Kind::real: r = console_io::get_real(io, *v.real); break;
          case Kind::text: r = console_io::get_text(io, v.text.get(), v.item.length); break;
        }
        // A refused answer ends the program as the dialogue ends it.
        if (r.refused) console_io::raise_statement_error(io, r.error);
        if (v.item.kind != Kind::text) check_assigned(v, before, skipped);
        current = nullptr;
      }
      if (const console_io::InputResult r = console_io::end_input(io); r.refused)
        console_io::raise_statement_error(io, r.error);
      ++completed;
      const console_io::ConsoleUnit& unit = io.console;
      if (!unit.record_used_up()) record_left = true;
    }
    return 0;
  }
};

struct Outcome {
  int status = -1;
  std::size_t completed = 0;
  int reads = 0;
  int reads_at_start = 0;
  std::size_t consumed_at_start = 0;
  bool record_left = false;
  std::size_t consumed = 0;
  std::string out;
  std::string err;
  std::vector<std::string> values;  // every variable's bytes, in order
  std::vector<Item> items;
  std::string mismatch;
};

Outcome run(const std::vector<Shape>& shapes, const std::string& input, Wiring wiring,
            int fail_read) {
  testing::FakePlatform platform;
  platform.input = input;
  wire(platform, wiring, input);
  platform.fail_read_number = fail_read;
  const auto program = std::make_unique<app::Program>();
  Statements statements{program->io, platform, {}, 0, 0, 0, false, {}, nullptr};
  for (const Shape& shape : shapes) {
    std::vector<Variable> vars;
    for (const Item& item : shape) vars.emplace_back(item);
    statements.variables.push_back(std::move(vars));
  }
  Outcome o;
  try {
    // The program's start-up and way out around these statements in place
    // of the dialogue.
    app::start_up(*program, platform);
    runtime::exit_program(program->run_time, statements.run());
  } catch (const testing::ProcessEnded& ended) {
    o.status = ended.status;
    const std::string head = "\r\nrun-time error F";
    if (platform.err.size() >= head.size() + 4 && platform.err.compare(0, head.size(), head) == 0) {
      statements.check_failure(std::atoi(platform.err.substr(head.size(), 4).c_str()));
    }
  }
  o.completed = statements.completed;
  o.reads = platform.reads;
  o.reads_at_start = statements.reads_at_start;
  o.consumed_at_start = statements.consumed_at_start;
  o.record_left = statements.record_left;
  o.consumed = platform.input_position;
  o.mismatch = statements.mismatch;
  o.out = platform.out;
  o.err = platform.err;
  for (const auto& vars : statements.variables) {
    for (const Variable& v : vars) {
      o.values.push_back(v.bytes());
      o.items.push_back(v.item);
    }
  }
  return o;
}

void check_outcome(const Outcome& o, std::size_t statement_count, const std::string& input,
                   Wiring wiring, int fail_read) {
  const std::string where = std::string(name_of(wiring)) + " input " + escaped(input) +
                            "\nout " + escaped(o.out) + "\nerr " + escaped(o.err);
  // The prompts of the statements that ran, each with its line end: at the
  // shared console written when the input statement starts, otherwise before
  // the next prompt or at the end.
  std::string prompts;
  for (std::size_t k = 0; k < o.completed; ++k) prompts += prompt(k) + "\r\n";

  // Every number assigned is the conversion references' value of its text.
  FUZZ_CHECK(o.mismatch.empty(), where + "\n" + o.mismatch);

  if (o.status == 0) {
    FUZZ_CHECK(o.completed == statement_count, where);
    FUZZ_CHECK(o.err.empty(), where);
    FUZZ_CHECK(o.out == prompts, where);
    FUZZ_CHECK(fail_read == 0 || o.reads < fail_read, where);
    return;
  }
  FUZZ_CHECK(o.status == 1, where);
  FUZZ_CHECK(o.completed < statement_count, where);
  const Report r = parse_single_report(o.err);
  FUZZ_CHECK(r.context == "READ", where);
  // Only a typed line can be too long; only a failing read is 6500, but for
  // one made while the rest of a line too long is dropped, which is the last.
  if (!typed(wiring)) FUZZ_CHECK(r.number != 6407, where);
  const bool read_failed = fail_read != 0 && o.reads >= fail_read;
  if (r.number == 6407) {
    if (read_failed) FUZZ_CHECK(o.reads == fail_read, where);
  } else {
    FUZZ_CHECK((r.number == 6500) == read_failed, where);
  }
  if (r.number == 6500) FUZZ_CHECK(o.reads == fail_read, where);
  // The start of the line that ends at `end`, or runs through it.
  const auto line_start = [&input](std::size_t end) {
    std::size_t k = end;
    if (k > 0 && input[k - 1] == '\n') --k;
    while (k > 0 && input[k - 1] != '\n') --k;
    return k;
  };
  if (r.number == 6407 && !read_failed) {
    // The line too long was read to its end and not a byte further: the
    // next line is left for whoever reads the terminal next.
    FUZZ_CHECK(o.consumed == input.size() || input[o.consumed - 1] == '\n', where);
    const std::size_t end = o.consumed - (input[o.consumed - 1] == '\n' ? 1 : 0);
    FUZZ_CHECK(end - line_start(o.consumed) >= 132, where);
  }
  // The end of input is met where the bytes run out, or at a Ctrl-Z.
  if (r.number == 6501 && input.find('\x1a') == std::string::npos) {
    FUZZ_CHECK(o.consumed == input.size(), where);
  }
  const std::string failing = prompts + prompt(o.completed) + "\r\n";
  if (!shared_console(wiring)) {
    FUZZ_CHECK(o.out == failing, where);
    return;
  }
  // At the shared console the line stays open until the statement is done
  // with its first record, and the end of the program then closes it again.
  FUZZ_CHECK(o.out == failing || o.out == failing + "\r\n", where);
  if (r.number == 6500 || r.number == 6501 || r.number == 6407) {
    const bool first_read = r.number == 6407 ? line_start(o.consumed) == o.consumed_at_start
                                             : o.reads == o.reads_at_start + 1;
    FUZZ_CHECK((o.out == failing + "\r\n") == first_read, where);
  }
}

}  // namespace
}  // namespace laplace::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace laplace::fuzz;
  Bytes in{data, size};
  const std::uint8_t header = in.next();
  const std::size_t count = 1 + header % 3;
  // Now and then the k-th read of standard input fails.
  const int selector = (header / 4) % 16;
  const int fail_read = selector >= 1 && selector <= 4 ? selector : 0;
  std::vector<Shape> shapes;
  for (std::size_t k = 0; k < count; ++k) shapes.push_back(shape_from(in));
  const std::string input(reinterpret_cast<const char*>(in.data), in.size);

  std::vector<Outcome> outcomes;
  for (const Wiring w : ALL_WIRINGS) {
    outcomes.push_back(run(shapes, input, w, fail_read));
    check_outcome(outcomes.back(), count, input, w, fail_read);
  }
  if (fail_read != 0) return 0;
  const Outcome& a = outcomes[0];
  // However a pipe splits the input, it reads as the whole file does.
  const Outcome& pieces = outcomes[1];
  FUZZ_CHECK(a.status == pieces.status && a.completed == pieces.completed && a.err == pieces.err &&
                 a.values == pieces.values && a.out == pieces.out,
             "redirected input in pieces differs on " + escaped(input) + "\nerr " + escaped(a.err) +
                 "\nerr " + escaped(pieces.err));
  if (!read_alike_everywhere(input)) return 0;
  for (std::size_t k = 2; k < outcomes.size(); ++k) {
    const Outcome& b = outcomes[k];
    if (shared_console(ALL_WIRINGS[k]) && b.record_left) continue;
    const std::string where = std::string("redirected and ") + name_of(ALL_WIRINGS[k]) +
                              " differ on " + escaped(input) + "\nerr " + escaped(a.err) +
                              "\nerr " + escaped(b.err);
    FUZZ_CHECK(a.status == b.status && a.completed == b.completed && a.err == b.err, where);
    FUZZ_CHECK(a.values == b.values, where);
  }
  return 0;
}
