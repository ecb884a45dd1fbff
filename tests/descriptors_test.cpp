// The built program on descriptors as other programs leave them: standard
// input or output set non-blocking (a pipe, or a socket that takes part of a
// write), standard output closed, opened for reading only or a terminal that
// has hung up, and a typed line too long for its record, whose tail must not
// reach the terminal's next reader.
//
// The bytes a non-blocking run must give are those of the same program run
// on blocking files: whatever the timing, nothing may differ.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/in_process.h"
#include "tests/support/process_runner.h"
#include "tests/support/report_check.h"
#include "tests/support/transcript.h"

namespace laplace::testing {
namespace {

using namespace dialogue;

// A thousand layers: 799,426 bytes, far more than a pipe holds.
const std::string THOUSAND_LAYERS = "0.1 0.3\n0\n0\n0\n100\nY\nY\n1000\nD\n";
const std::string ENDLESS = "0.1 0.3\n0\n0\n0\n100\nY\nY\n2000000000\n";
const std::string UNUSABLE_OUTPUT = "\r\nrun-time error F6423: WRITE(CON)\r\n- ";

RunResult blocking_run(const std::string& input) { return run_program(input, {Source::file, Sink::file}); }

struct Reader {
  const char* name;
  Sink sink;
  std::size_t chunk;
  std::size_t pause_after;
  int pause_ms;
};

void PrintTo(const Reader& r, std::ostream* os) { *os << r.name; }

class NonBlockingOutput : public ::testing::TestWithParam<Reader> {};

TEST_P(NonBlockingOutput, GivesTheBytesOfABlockingRun) {
  const RunResult want = blocking_run(THOUSAND_LAYERS);
  ASSERT_EQ(want.exit_status, 0);
  ASSERT_EQ(want.out.size(), 799426u);
  RunOptions o{Source::file, GetParam().sink};
  o.nonblocking_output = true;
  o.reader_chunk = GetParam().chunk;
  o.reader_pause_after = GetParam().pause_after;
  o.reader_pause_ms = GetParam().pause_ms;
  const RunResult r = run_program(THOUSAND_LAYERS, o);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out.size(), want.out.size());
  EXPECT_TRUE(r.out == want.out);  // not printed: 800 kB
  EXPECT_TRUE(r.nonblocking_kept);
}

INSTANTIATE_TEST_SUITE_P(
    Readers, NonBlockingOutput,
    ::testing::Values(Reader{"Slow", Sink::pipe, 1024, 1024, 1},           // a kilobyte a millisecond
                      Reader{"Pausing", Sink::pipe, 65536, 200000, 400},  // stops four times for 0.4 s
                      // A socket, unlike a pipe, takes part of a record when
                      // it is nearly full, as it is with a reader that waits
                      // after every read: the rest of the record must follow.
                      Reader{"SlowSocket", Sink::socket, 1024, 1, 1}),
    [](const auto& p) { return std::string(p.param.name); });

struct Typist {
  const char* name;
  Source source;
};

void PrintTo(const Typist& t, std::ostream* os) { *os << t.name; }

class NonBlockingInput : public ::testing::TestWithParam<Typist> {};

TEST_P(NonBlockingInput, WithPausesReadsAsAFileDoes) {
  const RunResult want = blocking_run(WORKED_EXAMPLE);
  ASSERT_EQ(want.exit_status, 0);
  RunOptions o{GetParam().source, Sink::file};
  o.nonblocking_input = true;
  o.feed = Feed::in_pieces;
  o.pieces = {3, 1, 5};
  o.pause_ms = 30;
  const RunResult r = run_program(WORKED_EXAMPLE, o);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, want.out);
  EXPECT_TRUE(r.nonblocking_kept);
}

INSTANTIATE_TEST_SUITE_P(Sources, NonBlockingInput,
                         ::testing::Values(Typist{"Pipe", Source::pipe},
                                           Typist{"PseudoTerminal", Source::terminal}),
                         [](const auto& p) { return std::string(p.param.name); });

// Standard output that no write can reach ends the program at its first
// record, however many layers were asked for.
struct Unusable {
  const char* name;
  Sink sink;
  std::string input;
};

void PrintTo(const Unusable& u, std::ostream* os) { *os << u.name; }

class UnusableOutput : public ::testing::TestWithParam<Unusable> {};

TEST_P(UnusableOutput, IsReportedAndEndsWithStatus1) {
  const Unusable& u = GetParam();
  const RunResult r = run_program(u.input, {Source::pipe, u.sink});
  EXPECT_EQ(r.exit_status, 1);
  expect_report(r.err, UNUSABLE_OUTPUT);
}

TEST_P(UnusableOutput, WithoutStandardErrorTheReportIsLostButNotTheStatus) {
  const Unusable& u = GetParam();
  RunOptions o{Source::pipe, u.sink};
  o.error_closed = true;
  const RunResult r = run_program(u.input, o);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Sinks, UnusableOutput,
    ::testing::Values(Unusable{"Closed", Sink::closed, WORKED_EXAMPLE},
                      Unusable{"ClosedEndless", Sink::closed, ENDLESS},
                      Unusable{"ReadOnly", Sink::read_only, WORKED_EXAMPLE},
                      Unusable{"ReadOnlyEndless", Sink::read_only, ENDLESS},
                      Unusable{"HungUpTerminal", Sink::hung_up_terminal, WORKED_EXAMPLE},
                      Unusable{"HungUpTerminalEndless", Sink::hung_up_terminal, ENDLESS}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(UnusableOutput, TerminalHangingUpMidRunEndsTheComputation) {
  // The window closes while two thousand million layers are being printed,
  // with SIGHUP ignored (nohup): the next record ends the program. The idle
  // limit bounds the wait for a program that would go on.
  RunOptions o{Source::pipe, Sink::hung_up_terminal};
  o.hang_up_after = 20000;
  o.idle_limit_ms = 30000;
  const RunResult r = run_program(ENDLESS, o);
  EXPECT_EQ(r.exit_status, 1);
  expect_report(r.err, UNUSABLE_OUTPUT);
  EXPECT_EQ(r.out.substr(0, TITLE.size()), TITLE);
}

// A typed line longer than a record, then a line meant for whoever reads the
// terminal next (the shell): only that second line may be left.
class OverLongTypedLine : public ::testing::TestWithParam<std::size_t> {};

TEST_P(OverLongTypedLine, LeavesOnlyTheNextLineInTheTerminal) {
  RunOptions o{Source::terminal, Sink::terminal};
  o.collect_unread_input = true;
  const std::string next = "echo injected\n";
  const RunResult r = run_program(std::string(GetParam(), '1') + "\n" + next, o);
  EXPECT_EQ(r.exit_status, 1);
  expect_report(r.err, "\r\nrun-time error F6407: READ(CON)\r\n- ");
  EXPECT_EQ(r.out, bytes({TITLE, SPACER, SPACING}) + "\r\n");
  EXPECT_EQ(r.left_in_terminal, next);
}

// A Linux terminal ends a line with LF alone, so 132 characters are the
// shortest line too long; 263 and 264 put the rest's line end last in a
// full second read and alone in a third one.
INSTANTIATE_TEST_SUITE_P(Lengths, OverLongTypedLine, ::testing::Values(132, 263, 264, 1000));

// In process: every read and write of a session meets a handle that is not
// ready at moments drawn from a seed, and writes are taken in random parts,
// standard error's report included. The session must not change by a byte.
TEST(NotReadyAtRandomMoments, ChangesNothingOnAnyWiring) {
  struct Wiring {
    bool typed;
    bool shared;
  };
  const std::string sessions[] = {WORKED_EXAMPLE, "1 1\n0\n0\n0\n100\nY\nY\n3\nA\nabc 1\n", ""};
  for (const Wiring w : {Wiring{false, false}, Wiring{true, true}, Wiring{true, false}}) {
    for (const std::string& input : sessions) {
      auto wire = [&](Program& p) {
        p.platform.input = input;
        p.platform.input_is_character_device = w.typed;
        p.platform.output_is_character_device = w.shared;
        p.platform.line_at_a_time = w.typed;
      };
      Program plain;
      wire(plain);
      const int status = plain.run();
      for (std::uint64_t seed = 1; seed <= 16; ++seed) {
        SCOPED_TRACE("typed " + std::to_string(w.typed) + " shared " + std::to_string(w.shared) +
                     " seed " + std::to_string(seed) + " input " + input);
        Program p;
        wire(p);
        p.platform.would_block_seed = seed;
        EXPECT_EQ(p.run(), status);
        EXPECT_EQ(p.platform.out, plain.platform.out);
        EXPECT_EQ(p.platform.err, plain.platform.err);
        EXPECT_GT(p.platform.waits, 0);
      }
    }
  }
}

}  // namespace
}  // namespace laplace::testing
