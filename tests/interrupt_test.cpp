// Ctrl-C with standard output redirected to a file: the platform's default
// ends the process at once, and the file keeps every record written before,
// each one whole, with no line end added.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "tests/support/process_runner.h"
#include "tests/support/transcript.h"

namespace laplace::testing {
namespace {

using namespace dialogue;

// Runs the program with `input` in a pipe that stays open (so that it waits
// at a prompt once the input is used up) and standard output to a file;
// sends SIGINT once the file holds at least `bytes` bytes.
RunResult interrupt_after(const std::string& input, std::size_t bytes) {
  RunOptions o{Source::pipe, Sink::file};
  o.input_stays_open = true;
  o.signal = SIGINT;
  o.signal_after_bytes = bytes;
  return run_program(input, o);
}

TEST(Interrupt, InTheSweepsTheFileKeepsWholeRecords) {
  // All boundary values 0: every computed value is 0, so every record of
  // every layer is known.
  const RunResult r = interrupt_after("1 1\n0\n0\n0\n0\nY\nY\n2000000000\n", 200000);
  EXPECT_EQ(r.signal, SIGINT);
  EXPECT_EQ(r.err, "");

  ASSERT_GE(r.out.size(), 200000u);
  // A layer takes more than 700 bytes.
  const std::string expected = zero_run(static_cast<int>(r.out.size() / 700) + 2);
  ASSERT_GT(expected.size(), r.out.size() + 2);
  EXPECT_EQ(r.out, expected.substr(0, r.out.size()));
  // It stops right after a record's body: the line end that would come with
  // the next record is not there, and none was added.
  EXPECT_EQ(expected.substr(r.out.size(), 2), "\r\n");
}

TEST(Interrupt, AtAPromptNoLineEndFollows) {
  // Only the spacings: the program waits at the lower prompt.
  const RunResult r = interrupt_after("1 1\n", bytes({TITLE, SPACER, SPACING}).size() + LOWER.size());
  EXPECT_EQ(r.signal, SIGINT);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, bytes({TITLE, SPACER, SPACING}) + LOWER);
}

}  // namespace
}  // namespace laplace::testing
