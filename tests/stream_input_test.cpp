// Redirected input is a stream of lines: the answers, the reports and the
// exit status depend on the bytes alone, never on how the system splits them
// into reads. In-process with every split of a pipe, then through real pipes
// fed in pieces, with pauses, a line per prompt, and across a pipe's buffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "tests/support/files.h"
#include "tests/support/in_process.h"
#include "tests/support/process_runner.h"
#include "tests/support/report_check.h"
#include "tests/support/transcript.h"

namespace laplace::testing {
namespace {

using namespace dialogue;

const std::string& EXAMPLE = WORKED_EXAMPLE;

std::string escaped(const std::string& bytes) {
  std::string out;
  for (const char c : bytes) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
    out += c >= ' ' && c < 127 ? std::string(1, c) : std::string(hex);
  }
  return out;
}

// Inputs whose records a read could split anywhere: long lines, blank lines,
// CR LF, Ctrl-Z lines, lines of exactly a record, and a last line without LF.
struct Bytes {
  const char* name;
  std::string input;
  bool typed_alike = true;  // every line fits a typed record of 132 bytes
};

const Bytes SPLIT_ANYWHERE[] = {
    {"Example", EXAMPLE},
    {"CrLfLines", "1 1\r\n0\r\n0\r\n0\r\n100\r\nY\r\nY\r\n3\r\nD\r\n"},
    {"CtrlZLineAfterGoodAnswers", "1 1\r\n0\r\n0\r\n0\r\n100\r\nY\x1a\r\n"},
    {"CtrlZLineInTheMiddle", "1 1\n0\n\x1a\r\n0\n100\nY\nY\n3\nD\n"},
    {"CtrlZThirdFromTheEndAfterTwoMore", "1 1\n0\n0\n0\n100\nY\x1a\x1a\x1a\nY\n3\nD\n"},
    {"CtrlZNotThirdFromTheEnd", "1 1\n0\n0\n0\n100\nY\x1a\nY\n3\nD\n"},
    {"LongLineThenAnswers", "1 1" + std::string(300, ' ') + "\n0\n0\n0\n100\nY\nY\n3\nD\n", false},
    {"LineOfExactlyARecord", "1 1\n0\n0\n0\n100" + std::string(128, ' ') + "\nY\nY\n3\nD\n"},
    {"BlankLinesAcrossReads", "1 1\n" + std::string(400, '\n') + "0\n0\n0\n100\nY\nY\n2\nD\n"},
    {"LastLineWithoutLineEnd", "1 1\n0\n0\n0\n100\nY\nY\n3\nD"},
    {"LastLineFillsARecord", "1 1\n0\n0\n0\n100\nY\nY\n3\nD" + std::string(131, ' '), false},
    {"InputEndsAtThePrompt", "1 1\n0\n0\n0\n10"},
    {"QuotedValueAcrossLines", "1 1\n0\n0\n0\n100\n'\nxY\nY\n2\nD\n"},
};

class SplitAnywhere : public ::testing::TestWithParam<Bytes> {};

TEST_P(SplitAnywhere, PiecesOfAPipeReadAsTheWholeFile) {
  const Session whole = run_redirected(GetParam().input);
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    const Session pieces = run_redirected(GetParam().input, seed);
    ASSERT_EQ(pieces.status, whole.status) << "seed " << seed;
    ASSERT_EQ(pieces.err, whole.err) << "seed " << seed;
    ASSERT_EQ(pieces.out, whole.out) << "seed " << seed;
  }
}

TEST_P(SplitAnywhere, RecordsAreTheLinesATerminalWouldDeliver) {
  // Where every line fits a typed record, lines typed into a file read alike;
  // a longer one is too long to type.
  const Session redirected = run_redirected(GetParam().input);
  Program typed;
  typed.platform.input = GetParam().input;
  typed.platform.input_is_character_device = true;
  typed.platform.line_at_a_time = true;
  const int status = typed.run();
  if (!GetParam().typed_alike) {
    EXPECT_EQ(status, 1);
    expect_report(typed.platform.err, "\r\nrun-time error F6407: READ(CON)\r\n- ");
    return;
  }
  EXPECT_EQ(status, redirected.status);
  EXPECT_EQ(typed.platform.err, redirected.err);
  EXPECT_EQ(typed.platform.out, redirected.out);
}

INSTANTIATE_TEST_SUITE_P(Inputs, SplitAnywhere, ::testing::ValuesIn(SPLIT_ANYWHERE),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(StreamOfLines, CtrlZLineEndsTheInputWhenAStatementReachesIt) {
  // The five answers before it are read as usual; the continue prompt meets it.
  const Session s = run_redirected("1 1\r\n0\r\n0\r\n0\r\n100\r\nY\x1a\r\n");
  EXPECT_EQ(s.status, 1);
  Records r = set_up("0.000000E+00", "0.000000E+00", "0.000000E+00", "100.000000");
  r += continue_no();
  EXPECT_EQ(s.out, bytes(r));
  expect_report(s.err, "\r\nrun-time error F6501: READ(CON)\r\n- ");
}

TEST(StreamOfLines, CtrlZEndsTheInputOnlyThirdFromTheEndOfALine) {
  // A line ends the input when its third byte from the end (LF counted) is
  // Ctrl-Z; anywhere else Ctrl-Z is a character of the answer, and the
  // one-letter answer keeps the first.
  Records ends = set_up("0.000000E+00", "0.000000E+00", "0.000000E+00", "100.000000");
  ends += continue_no();
  struct Line {
    const char* bytes;  // the line at the first continue prompt
    bool ends_input;
  };
  for (const Line& line : {Line{"Y\x1a\r\n", true}, Line{"Y\x1a\x1a\x1a\n", true}, Line{"Y\x1a\x1a\n", true},
                           Line{"\x1a\r\n", true}, Line{"Y\x1a\n", false}, Line{"Y\x1a\x1aN\r\n", false},
                           Line{"Y\x1a\x1a\x1a\x1aNN\n", false}}) {
    const std::string input = "1 1\n0\n0\n0\n100\n" + std::string(line.bytes) + "Y\n3\nD\n";
    for (const std::uint64_t seed : {0u, 5u}) {
      const Session s = run_redirected(input, seed);
      if (line.ends_input) {
        EXPECT_EQ(s.status, 1) << escaped(line.bytes);
        EXPECT_EQ(s.out, bytes(ends)) << escaped(line.bytes);
        expect_report(s.err, "\r\nrun-time error F6501: READ(CON)\r\n- ");
      } else {
        EXPECT_EQ(s.status, 0) << escaped(line.bytes) << s.err;
        EXPECT_EQ(s.out, bytes(worked_example_records())) << escaped(line.bytes);
      }
    }
  }
}

TEST(StreamOfLines, AnAnswerSplitByAPauseIsOneAnswer) {
  // "10" then "0\n": the upper value is 100, not 10 with "0" for the prompt.
  Program p;
  p.platform.input = EXAMPLE;
  p.platform.piece_seed = 7;
  ASSERT_EQ(p.run(), 0);
  EXPECT_EQ(p.program->solver.upper, 100);
  EXPECT_EQ(p.program->solver.iterations, 3);
  EXPECT_EQ(p.platform.out, bytes(worked_example_records()));
}

TEST(StreamOfLines, LastLineWithoutLineEndCountsWhateverItsLength) {
  // The menu's answer is the last line; its length decides where the reads
  // end and whether a record is full when the input ends.
  const std::string before = "1 1\n0\n0\n0\n100\nY\nY\n3\n";
  for (const std::size_t length : {1u, 110u, 131u, 132u, 133u, 263u, 264u, 265u}) {
    const std::string input = before + "D" + std::string(length - 1, ' ');
    for (const std::uint64_t seed : {0u, 3u}) {
      const Session s = run_redirected(input, seed);
      EXPECT_EQ(s.status, 0) << length << " " << s.err;
      EXPECT_EQ(s.out, bytes(worked_example_records())) << length;
    }
  }
}

TEST(StreamOfLines, FileSizesAroundARecordWithoutAFinalLineEnd) {
  // The whole input 131 to 264 bytes long, its last line without LF.
  const std::string before = "1 1\n0\n0\n0\n100\nY\nY\n3\n";
  for (const std::size_t size : {131u, 132u, 133u, 264u}) {
    const std::string input = before + "D" + std::string(size - before.size() - 1, ' ');
    ASSERT_EQ(input.size(), size);
    for (const Source source : {Source::file, Source::pipe}) {
      const RunResult r = run_program(input, {source, Sink::pipe});
      EXPECT_EQ(r.exit_status, 0) << size << r.err;
      EXPECT_EQ(r.out, bytes(worked_example_records())) << size;
    }
  }
}

TEST(StreamOfLines, CtrlZLineFromAFileAndFromAPipe) {
  Records r = set_up("0.000000E+00", "0.000000E+00", "0.000000E+00", "100.000000");
  r += continue_no();
  for (const Source source : {Source::file, Source::pipe}) {
    const RunResult run = run_program("1 1\r\n0\r\n0\r\n0\r\n100\r\nY\x1a\r\nY\r\n", {source, Sink::pipe});
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.out, bytes(r));
    expect_report(run.err, "\r\nrun-time error F6501: READ(CON)\r\n- ");
  }
}

// Through a real pipe, fed in pieces.

TEST(PipeInPieces, EveryPieceSizeWithPausesGivesTheFilesBytes) {
  const RunResult file = run_program(EXAMPLE, {Source::file, Sink::pipe});
  ASSERT_EQ(file.exit_status, 0);
  ASSERT_EQ(file.out, bytes(worked_example_records()));
  for (const std::vector<std::size_t>& sizes :
       {std::vector<std::size_t>{1}, {2, 3}, {13}, {5, 1, 7}}) {
    RunOptions o{Source::pipe, Sink::pipe};
    o.feed = Feed::in_pieces;
    o.pieces = sizes;
    o.pause_ms = 10;
    const RunResult r = run_program(EXAMPLE, o);
    EXPECT_EQ(r.exit_status, file.exit_status) << r.err;
    EXPECT_EQ(r.err, file.err);
    EXPECT_EQ(r.out, file.out);
  }
}

TEST(PipeInPieces, TheIssuesPauseInsideTheUpperValue) {
  // "...\n10", a pause, then "0\nY\nY\n3\nD\n".
  RunOptions o{Source::pipe, Sink::pipe};
  o.feed = Feed::in_pieces;
  o.pieces = {13, 1000};
  o.pause_ms = 300;
  const RunResult r = run_program(EXAMPLE, o);
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.out, bytes(worked_example_records()));
}

TEST(PipeInPieces, AScriptThatAnswersEachPromptInTurn) {
  // Never more input than the line at hand is waited for: each answer is
  // written only once the program has gone quiet at its prompt.
  RunOptions o{Source::pipe, Sink::pipe};
  o.feed = Feed::line_when_idle;
  o.pause_ms = 40;
  o.idle_limit_ms = 5000;
  const RunResult r = run_program(EXAMPLE, o);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.out, bytes(worked_example_records()));
}

TEST(PipeInPieces, AnAnswerAcrossThePipesBufferThroughCat) {
  // 65526 blank lines put "100" across the 64 KiB a pipe holds.
  const std::string input = "1 1\n0\n0\n0\n" + std::string(65526, '\n') + "100\nY\nY\n3\nD\n";
  ScratchDir dir;
  const std::string in = dir.file("in");
  const std::string out = dir.file("out");
  write_file(in, input);
  for (int run = 0; run < 5; ++run) {
    ASSERT_EQ(run_shell("cat " + in + " | \"$LAPLACE\" > " + out + " 2>&1"), 0) << read_file(out);
    EXPECT_EQ(read_file(out), bytes(worked_example_records())) << "run " << run;
  }
}

}  // namespace
}  // namespace laplace::testing
