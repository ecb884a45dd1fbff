// The sweeps through the whole program: the records printed before a trap,
// the floating-point error report, the exit status, long runs and the main
// paths of the menu, with expected records from the rules (transcript.h)
// or from the dialogue model of the test support.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <algorithm>
#include <cmath>
#include <ostream>

#include "console_io/output_statement.h"
#include "runtime/float_arithmetic.h"
#include "solver/reports.h"
#include "tests/support/dialogue_model.h"
#include "tests/support/in_process.h"
#include "tests/support/process_runner.h"
#include "tests/support/transcript.h"

namespace laplace::testing {
namespace {

using namespace dialogue;

std::string report_of_trap(const char* number, const char* word) {
  return std::string("\r\nrun-time error M") + number + ": MATH\r\n- floating-point error: " + word + "\r\n";
}

const char* ZERO = "0.000000E+00";

std::string first_difference(const std::string& got, const std::string& expected) {
  std::size_t k = 0;
  while (k < got.size() && k < expected.size() && got[k] == expected[k]) ++k;
  return "first difference at byte " + std::to_string(k) + ": got \"" + got.substr(k, 60) + "\", expected \"" +
         expected.substr(k, 60) + "\"";
}

struct Trap {
  const char* name;
  std::string answers;
  Records records;   // what standard output shows, every line end written
  std::string report;
};

std::vector<Trap> traps() {
  const Records upper100 = up_to_count(ZERO, ZERO, ZERO, "100.000000", "25.000000");
  const Records all_zero = up_to_count(ZERO, ZERO, ZERO, ZERO, ZERO);
  Records coefficient_alone = upper100;
  coefficient_alone.push_back(" ");
  // Right edge 100, dx 5E-19: the horizontal term (neighbours' sum / dx^2)
  // stays below the 32-bit limit (3.4E38) at the first four points of layer
  // 2, whose sums are 25, 50, 50 and 50, and overflows at the fifth, beside
  // the right edge, whose sum is 125. Each value is the neighbours' weighted
  // mean: 12.5 at the first point, 25 at the next three.
  Records mid_layer = up_to_count(ZERO, "100.000000", ZERO, ZERO, "25.000000");
  mid_layer.push_back(numbers({2, 2, 2}, {"12.500000"}));
  for (int i = 3; i <= 5; ++i) mid_layer.push_back(numbers({2, i, 2}, {"25.000000"}));
  return {
      {"BothSpacingsZero", "0 0\n0\n0\n0\n100\nY\nY\n3\n", upper100, report_of_trap("6101", "invalid")},
      {"BothSpacingsZeroNoLayers", "0 0\n0\n0\n0\n100\nY\nY\n0\n", upper100, report_of_trap("6101", "invalid")},
      {"DxZeroDividesByZero", "0 1\n0\n0\n0\n100\nY\nY\n2\n", upper100, report_of_trap("6103", "divide by zero")},
      {"DxZeroOnZeros", "0 1\n0\n0\n0\n0\nY\nY\n2\n", all_zero, report_of_trap("6101", "invalid")},
      {"DyZeroDividesByZero", "1 0\n0\n0\n0\n100\nY\nY\n2\n", upper100, report_of_trap("6103", "divide by zero")},
      {"CoefficientOverflows", "1E20 1E20\n0\n0\n0\n100\nY\nY\n2\n", upper100, report_of_trap("6104", "overflow")},
      {"CoefficientOverflowsWithoutLayers", "1E20 1E20\n0\n0\n0\n100\nY\nY\n1\n", coefficient_alone,
       report_of_trap("6104", "overflow")},
      {"VerticalTermOverflows", "1 1E-20\n0\n0\n0\n100\nY\nY\n2\n", upper100, report_of_trap("6104", "overflow")},
      {"HorizontalTermOverflows", "1E-30 1E-30\n0\n0\n0\n100\nY\nY\n2\n", upper100,
       report_of_trap("6104", "overflow")},
      {"HorizontalTermOverflowsInTheMiddleOfALayer", "5E-19 1\n0\n100\n0\n0\nY\nY\n2\n", mid_layer,
       report_of_trap("6104", "overflow")},
  };
}

class Traps : public ::testing::TestWithParam<Trap> {};

void PrintTo(const Trap& t, std::ostream* os) { *os << t.name; }

TEST_P(Traps, Redirected) {
  const Session s = run_redirected(GetParam().answers);
  EXPECT_EQ(s.status, 1);
  EXPECT_EQ(s.err, GetParam().report);
  EXPECT_EQ(s.out, bytes(GetParam().records));
}

TEST_P(Traps, AtConsole) {
  const Session s = run_at_console(GetParam().answers);
  EXPECT_EQ(s.status, 1);
  EXPECT_EQ(s.err, GetParam().report);
  EXPECT_EQ(s.out, bytes(GetParam().records));
}

INSTANTIATE_TEST_SUITE_P(Sweeps, Traps, ::testing::ValuesIn(traps()),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Traps, ThroughTheProgramToAFileAndATerminal) {
  for (const Trap& t : {traps()[2], traps()[6]}) {
    for (RunOptions o : {RunOptions{Source::pipe, Sink::file}, RunOptions{Source::terminal, Sink::terminal}}) {
      const RunResult r = run_program(t.answers, o);
      EXPECT_EQ(r.exit_status, 1) << t.name;
      EXPECT_EQ(r.err, t.report) << t.name;
      EXPECT_EQ(r.out, bytes(t.records)) << t.name;
    }
  }
}

TEST(Traps, AFailingGridStoreIsTakenBeforeItsRecordIsWritten) {
  // No set-up reaches a grid value beyond the 32-bit range, so the store and
  // the record that follows it are played here as the sweeps play them.
  StartedProgram p;
  runtime::RunTime& rt = p.program->run_time;
  console_io::ConsoleIo& io = p.program->io;
  console_io::begin_output(io);
  console_io::put_text(io, "before", 6);
  console_io::end_output(io);
  const float stored = runtime::float_store(rt, 4.0e38);
  try {
    solver::print_point(io, rt, std::array{2, 2, 2}, stored);
    FAIL() << "the trap was not taken";
  } catch (const ProcessEnded& e) {
    EXPECT_EQ(e.status, 1);
  }
  // The record before, and its line end written at the end of the program.
  EXPECT_EQ(p.platform.out, "before\r\n");
  EXPECT_EQ(p.platform.err, report_of_trap("6104", "overflow"));
}

TEST(Traps, JustBelowTheOverflowThresholdStoresTheLargestReal) {
  StartedProgram p;
  runtime::RunTime& rt = p.program->run_time;
  // 2^128 - 2^103 is the first double that rounds to infinity as a 32-bit real.
  const double threshold = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(runtime::float_store(rt, std::nextafter(threshold, 0.0))), 0x7F7FFFFFu);
  EXPECT_FALSE(rt.float_environment.has_pending);
  (void)runtime::float_store(rt, -threshold);
  EXPECT_TRUE(rt.float_environment.has_pending);
}

TEST(Sweeps, SubnormalCoefficientRunsToTheMenu) {
  const Session s = run_redirected("1E-20 1E-20\n0\n0\n0\n0\nY\nY\n2\nD\n");
  EXPECT_EQ(s.status, 0) << s.err;
  Records expected = up_to_count(ZERO, ZERO, ZERO, ZERO, ZERO);
  expected += layer(2, std::vector<const char*>(15, ZERO));
  expected += closing(ZERO, ZERO, ZERO);
  expected += MENU;
  EXPECT_EQ(s.out, bytes(expected));
}

TEST(Sweeps, ClosingRecordShowsLowerRightLeft) {
  const Session s = run_redirected("1 1\n10\n20\n30\n40\nY\nY\n0\nD\n");
  EXPECT_EQ(s.status, 0);
  Records expected = up_to_count("10.000000", "20.000000", "30.000000", "40.000000", "25.000000");
  expected += closing("10.000000", "20.000000", "30.000000");
  expected += MENU;
  EXPECT_EQ(s.out, bytes(expected));
}

TEST(Sweeps, NegativeSpacingsGiveTheResultsOfTheirMagnitudes) {
  const std::string rest = "\n3\n-7\n11\n100\nY\nY\n4\nD\n";
  const Session positive = run_redirected("0.1 0.3" + rest);
  const Session negative = run_redirected("-0.1 -0.3" + rest);
  EXPECT_EQ(positive.status, 0);
  EXPECT_EQ(negative.out, positive.out);
}

TEST(Sweeps, LayersBeyondTheGridFollowTheRecurrence) {
  // Past the 1000 layers the grid holds, against the model's recurrence.
  const std::string answers = "0.1 0.3\n5\n-3\n17\n100\nY\nY\n1010\nD\n";
  const model::Outcome expected = model::run_session(answers);
  ASSERT_EQ(expected.ending, model::Ending::normal);
  const Session s = run_redirected(answers);
  ASSERT_EQ(s.status, 0) << s.err;
  EXPECT_TRUE(s.out == expected.out()) << first_difference(s.out, expected.out());
}

// Main paths of the dialogue, each against the model: the program's
// answers, and the plain answers the model reads for them.
struct Path {
  const char* name;
  std::string answers;
  std::string plain;  // the same answers in plain form, when they differ
};

void PrintTo(const Path& p, std::ostream* os) { *os << p.name; }

std::vector<Path> paths() {
  return {
      // New spacings whose ratio differs: the rerun's layers differ too.
      {"MenuAWithSpacingsThatChangeTheLayers", "1 1\n0\n0\n0\n100\nY\nY\n3\nA\n0.5 2\nD\n", ""},
      // A whole new set-up, then layers of its own.
      {"MenuCWithNewValuesThenSweeps",
       "1 1\n0\n0\n0\n100\nY\nY\n3\nC\n0.1 0.3\n16777217\n-5\n7\n100\nY\ny\n4\nD\n", ""},
      // Layers 2 and 3 and four points of layer 4 are printed, then the
      // horizontal term of (6,2) overflows: the report, and the line end
      // of the last record at the end of the program.
      {"TrapAfterLayerRecords", "1E-19 1\n0\n3\n0\n0\nY\nY\n10\nD\n", ""},
      // The repeat count goes on after the slash: dy is 5 too, not left at 4.
      {"RepeatCountGoesOnAfterASlash", "1 4\n0\n0\n0\n100\nY\nY\n2\nA\n2*5/\nD\n",
       "1 4\n0\n0\n0\n100\nY\nY\n2\nA\n5 5\nD\n"},
      // At the first prompt dy is still 0: left unchanged, it would divide by zero.
      {"RepeatCountAfterASlashAtTheFirstPrompt", "2*0.25/\n0\n0\n0\n100\nY\nY\n2\nD\n",
       "0.25 0.25\n0\n0\n0\n100\nY\nY\n2\nD\n"},
  };
}

class MainPaths : public ::testing::TestWithParam<Path> {};

TEST_P(MainPaths, RedirectedAndAtConsoleAsTheModelSays) {
  const Path& p = GetParam();
  const model::Outcome expected = model::run_session(p.plain.empty() ? p.answers : p.plain);
  for (const Session& s : {run_redirected(p.answers), run_at_console(p.answers)}) {
    EXPECT_EQ(s.status, expected.status());
    EXPECT_EQ(s.err, expected.err());
    EXPECT_TRUE(s.out == expected.out()) << first_difference(s.out, expected.out());
  }
}

INSTANTIATE_TEST_SUITE_P(Dialogue, MainPaths, ::testing::ValuesIn(paths()),
                         [](const auto& p) { return std::string(p.param.name); });

// The cases show what their names say.
TEST(MainPaths, TheCasesAreWhatTheySay) {
  const std::vector<Path> all = paths();
  // Menu A: the layers after the new spacings differ from the first ones.
  const model::Outcome a = model::run_session(all[0].answers);
  // The records of layer 2 (four numbers: 51 characters) from record `from` on.
  const auto layer_two = [](const model::Outcome& o, std::size_t from) {
    std::vector<std::string> out;
    for (std::size_t k = from; k < o.records.size(); ++k)
      if (o.records[k].size() == 51 && o.records[k].rfind(numbers({2}, {}), 0) == 0) out.push_back(o.records[k]);
    return out;
  };
  const auto spacing = std::find(a.records.begin() + 3, a.records.end(), SPACING) - a.records.begin();
  const std::vector<std::string> rerun = layer_two(a, static_cast<std::size_t>(spacing));
  ASSERT_EQ(rerun.size(), 15u);
  const std::vector<std::string> both = layer_two(a, 0);
  ASSERT_EQ(both.size(), 30u);
  EXPECT_NE(std::vector<std::string>(both.begin(), both.begin() + 15), rerun);
  // The trap comes after two whole layers.
  const model::Outcome t = model::run_session(all[2].answers);
  EXPECT_EQ(t.ending, model::Ending::trap);
  EXPECT_EQ(t.trap, model::Trap::overflow);
  EXPECT_NE(std::find(t.records.begin(), t.records.end(), numbers({3, 6, 4}, {"1.500000"})), t.records.end());
  // Leaving dy unchanged would give other layers, or a division by zero.
  EXPECT_NE(model::run_session(all[3].plain).out(),
            model::run_session("1 4\n0\n0\n0\n100\nY\nY\n2\nA\n5 4\nD\n").out());
  EXPECT_EQ(model::run_session("0.25 0\n0\n0\n0\n100\nY\nY\n2\nD\n").ending, model::Ending::trap);
}

TEST(Traps, ASignallingNanReachingOutputTrapsBeforeItsRecord) {
  // No answer can make one, so the statement is made on a started program.
  // A quiet NaN is printed; a signalling one is an invalid operation when
  // it is widened, and its record is never written.
  StartedProgram p;
  console_io::ConsoleIo& io = p.program->io;
  runtime::RunTime& rt = p.program->run_time;
  solver::print_point(io, rt, std::array{1}, std::bit_cast<float>(0x7FC00000u));
  try {
    solver::print_point(io, rt, std::array{2}, std::bit_cast<float>(0x7FA00000u));
    FAIL() << "the trap was not taken";
  } catch (const ProcessEnded& e) {
    EXPECT_EQ(e.status, 1);
  }
  // The first record, and its line end written at the end of the program.
  EXPECT_EQ(p.platform.out, numbers({1}, {"1#QNAN......."}) + "\r\n");
  EXPECT_EQ(p.platform.err, model::trap_report(model::Trap::invalid));
}

TEST(Sweeps, StartingOverAfterALongRunUsesTheNewEdgesInEveryLayer) {
  // 1500 layers with one set of edges, then a new set-up with the worked
  // example's edges and two layers.
  const Session s = run_redirected("1 2\n5\n-3\n17\n9\nY\nY\n1500\nC\n1 1\n0\n0\n0\n100\nY\nY\n2\nD\n");
  EXPECT_EQ(s.status, 0) << s.err;
  Records tail = example_up_to_count();
  tail += layer(2, EXAMPLE_LAYER_2);
  tail += closing(ZERO, ZERO, ZERO);
  tail += MENU;
  const std::string expected = bytes(tail);
  ASSERT_GE(s.out.size(), expected.size());
  EXPECT_EQ(s.out.substr(s.out.size() - expected.size()), expected);
}

TEST(Sweeps, RerunsStartFromTheSetUpAfterALongRun) {
  Program p;
  p.platform.input = "1 1\n0\n0\n0\n100\nY\nY\n1500\nB\n2\nD\n";
  ASSERT_EQ(p.run(), 0);
  const solver::SolverState& s = p.program->solver;
  for (int j = 2; j <= 4; ++j)
    for (int i = 2; i <= 6; ++i) EXPECT_EQ(s.grid.at(i, j, 1), 25.0f);
  for (int n : {1, 2, 500, 1000}) {
    EXPECT_EQ(s.grid.at(1, 1, n), 0.0f);
    EXPECT_EQ(s.grid.at(4, 5, n), 100.0f);
    EXPECT_EQ(s.grid.at(7, 5, n), 100.0f);
  }
  // The last pass computed layer 2 from layer 1 again.
  EXPECT_EQ(s.grid.at(2, 2, 2), 12.5f);
  EXPECT_EQ(s.grid.at(4, 4, 2), 43.75f);
}

}  // namespace
}  // namespace laplace::testing
