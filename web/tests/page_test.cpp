// laplace.html in headless Chromium, driven over the DevTools protocol by
// drive_page.js: a session typed answer by answer must show the native
// build's bytes in the console pane and its last layer in the grid, at a
// wide and at a narrow window; a run of 100,000 layers must leave the page
// answering and its memory bounded.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <unistd.h>

#include "tests/support/process_runner.h"
#include "web/tests/commands.h"

namespace laplace::web::testing {
namespace {

const char* const CHROMIUM = "/usr/bin/chromium";

std::string native_at_terminal(const std::string& answers) {
  laplace::testing::RunOptions options;
  options.input = laplace::testing::Source::terminal;
  options.output = laplace::testing::Sink::terminal;
  const laplace::testing::RunResult r = laplace::testing::run_program(answers, options);
  EXPECT_EQ(r.exit_status, 0) << r.err;
  return r.out;
}

Outcome drive(const std::string& mode, const ScratchDir& dir, int width, const std::string& screenshot = "") {
  std::vector<std::string> command = {tool("node"), std::string(LAPLACE_WEB_TESTS_DIR) + "/drive_page.js", mode,
                                      LAPLACE_WEB_PAGE, dir.file("answers.txt"), dir.file("transcript.txt"),
                                      std::to_string(width)};
  if (!screenshot.empty()) command.push_back(screenshot);
  const Outcome o = run(command);
  std::cout << mode << " at " << width << " px: " << o.out;
  return o;
}

class Page : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::access(CHROMIUM, X_OK), 0) << CHROMIUM << " is not installed (scripts/packages-viewer.txt lists it)";
  }
};

TEST_F(Page, ATypedSessionShowsTheNativeBytesAndTheLastLayerAtBothWidths) {
  // The first sweeps, new spacings (A), a new count (B) and a new set-up (C).
  const std::string answers =
      "1 1\n0\n0\n0\n100\nY\nY\n3\nA\n0.5 0.25\nB\n5\nC\n0.1 0.3\n16777217\n-5\n7\n100\nY\ny\n40\nD\n";
  ScratchDir dir;
  write_file(dir.file("answers.txt"), answers);
  write_file(dir.file("transcript.txt"), native_at_terminal(answers));
  for (const int width : {1400, 800}) {
    SCOPED_TRACE(std::to_string(width) + " px");
    const Outcome o = drive("type", dir, width, width == 1400 ? LAPLACE_WEB_SCREENSHOT : "");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.out.find("\"state\":\"ended\",\"status\":\"0\""), std::string::npos) << o.out;
  }
  const std::string png = read_file(LAPLACE_WEB_SCREENSHOT);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
}

TEST_F(Page, AHundredThousandLayersLeaveThePageAnsweringWithBoundedMemory) {
  const std::string answers = "1 1\n0\n0\n0\n100\nY\nY\n100000\nD\n";
  ScratchDir dir;
  write_file(dir.file("answers.txt"), answers);
  // The head (the set-up's reports) and the tail (the last layer) of the
  // native transcript, cut at line ends.
  laplace::testing::RunOptions piped;
  const std::string out = laplace::testing::run_program(answers, piped).out;
  ASSERT_GT(out.size(), 50'000'000u);
  const std::size_t head_end = out.find("\r\n", 8000) + 2;
  const std::size_t tail_start = out.find("\r\n", out.size() - 8000) + 2;
  write_file(dir.file("transcript.txt"), out.substr(0, head_end) + out.substr(tail_start));
  const Outcome o = drive("long", dir, 1400);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.out.find("\"state\":\"ended\""), std::string::npos) << o.out;
}

TEST_F(Page, StopEndsTheRunWithNoFurtherOutput) {
  ScratchDir dir;
  write_file(dir.file("answers.txt"), "1 1\n0\n0\n0\n100\nY\nY\n100000\nD\n");
  write_file(dir.file("transcript.txt"), "");
  const Outcome o = drive("stop", dir, 1400);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.out.find("\"state\":\"stopped\""), std::string::npos) << o.out;
}

}  // namespace
}  // namespace laplace::web::testing
