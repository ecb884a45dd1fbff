// The WebAssembly build under node against the native build at a terminal:
// for every scripted session, the same bytes on standard output and on
// standard error, and the same exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/process_runner.h"
#include "web/tests/commands.h"

namespace laplace::web::testing {
namespace {

std::vector<std::filesystem::path> sessions() {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(LAPLACE_SESSIONS_DIR))
    if (entry.path().extension() == ".txt") found.push_back(entry.path());
  std::sort(found.begin(), found.end());
  return found;
}

// The native program with standard input and output on one terminal: the
// shared console, as the page gives the WebAssembly build.
laplace::testing::RunResult native_at_terminal(const std::string& answers) {
  laplace::testing::RunOptions options;
  options.input = laplace::testing::Source::terminal;
  options.output = laplace::testing::Sink::terminal;
  return laplace::testing::run_program(answers, options);
}

Outcome under_node(const std::string& answers) {
  return run({tool("node"), std::string(LAPLACE_WEB_TESTS_DIR) + "/node_console.js", LAPLACE_WEB_MODULE}, answers);
}

void expect_same_run(const std::string& answers) {
  const laplace::testing::RunResult native = native_at_terminal(answers);
  ASSERT_EQ(native.signal, 0);
  const Outcome web = under_node(answers);
  EXPECT_EQ(web.status, native.exit_status);
  EXPECT_EQ(web.out.size(), native.out.size());
  EXPECT_TRUE(web.out == native.out) << "standard output differs from byte "
      << std::distance(web.out.begin(), std::mismatch(web.out.begin(), web.out.end(), native.out.begin(),
                                                      native.out.end()).first);
  EXPECT_EQ(web.err, native.err);
}

TEST(NodeSessions, EveryScriptedSessionPrintsTheNativeBytesAtATerminal) {
  const std::vector<std::filesystem::path> found = sessions();
  ASSERT_GE(found.size(), 10u) << "the scripted sessions are missing from " << LAPLACE_SESSIONS_DIR;
  for (const auto& path : found) {
    SCOPED_TRACE(path.filename().string());
    expect_same_run(read_file(path.string()));
  }
}

// Where the shared console differs from redirection, and where a terminal
// hands over a line in pieces.
TEST(NodeSessions, ConsoleCasesMatchTheNativeBytesAtATerminal) {
  const std::string setup = "1 1\n0\n0\n0\n100\nY\nY\n";
  const struct {
    const char* name;
    std::string answers;
  } cases[] = {
      {"a bad real followed by a blank", "abc 1\n"},
      {"a bad real at the line end", "abc\n"},
      {"a line of 130 characters", std::string(128, ' ') + "1 1\n0\n0\n0\n100\nY\nY\n2\nD\n"},
      {"a line of 131 characters", std::string(129, ' ') + "1 1\n"},
      {"spacings over two lines and blank lines", "\n   \n0.5\n0.25\n0\n0\n0\n100\nY\nY\n2\nD\n"},
      {"no at the first continue prompt", "1 1\n0\n0\n0\n100\nN\n"},
      {"a count of one, then B and two", setup + "1\nB\n2\nD\n"},
      {"a repeat count alone on a line", "2*\n1 1\n0\n0\n0\n100\nY\nY\n2\nD\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expect_same_run(c.answers);
  }
}

}  // namespace
}  // namespace laplace::web::testing
