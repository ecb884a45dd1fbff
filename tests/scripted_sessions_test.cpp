// Every scripted session in tests/sessions, against the dialogue model of the
// test support (the rules' layout and arithmetic, apart from the solver and
// the console I/O): standard output byte for byte, the floating-point report
// of a trap and the exit status. The other builds (other compilers, other
// processors, Windows, the browser) are compared with this build elsewhere;
// here the sessions meet an expectation of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/dialogue_model.h"
#include "tests/support/in_process.h"
#include "tests/support/process_runner.h"
#include "tests/support/transcript.h"

namespace laplace::testing {
namespace {

struct Script {
  std::string name;
  std::string answers;
};

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<Script> scripts() {
  std::vector<Script> out;
  for (const auto& entry : std::filesystem::directory_iterator(LAPLACE_SESSIONS_DIR)) {
    if (entry.path().extension() != ".txt") continue;
    out.push_back({entry.path().stem().string(), read_file(entry.path())});
  }
  std::sort(out.begin(), out.end(), [](const Script& a, const Script& b) { return a.name < b.name; });
  return out;
}

// The index of the first differing byte, for a readable failure.
std::string first_difference(const std::string& got, const std::string& expected) {
  std::size_t k = 0;
  while (k < got.size() && k < expected.size() && got[k] == expected[k]) ++k;
  return "first difference at byte " + std::to_string(k) + ": got \"" + got.substr(k, 60) + "\", expected \"" +
         expected.substr(k, 60) + "\"";
}

TEST(ScriptedSessions, TheSessionsAreThere) {
  // A trap of each kind among them, and sessions that end normally.
  const std::vector<Script> all = scripts();
  ASSERT_GE(all.size(), 14u);
  int traps = 0;
  for (const Script& s : all) traps += s.name.rfind("trap-", 0) == 0 ? 1 : 0;
  EXPECT_GE(traps, 6);
  EXPECT_GE(static_cast<int>(all.size()) - traps, 8);
}

TEST(ScriptedSessions, TheModelGivesTheWorkedExample) {
  // The first worked example's layers and closing record, as the rules print them.
  using namespace dialogue;
  const model::Outcome m = model::run_session("1 1\n0\n0\n0\n100\nY\nY\n3\nB\n1\nD\n");
  Records expected = example_up_to_count();
  expected += example_sweeps(3);
  expected += MENU;
  expected.push_back(NEW_COUNT);
  expected += example_sweeps(1);
  expected += MENU;
  EXPECT_EQ(m.records, expected);
  EXPECT_EQ(m.ending, model::Ending::normal);
}

// A session's saved standard output, <name>.out beside it, is what checks
// outside this suite compare a run with (the first run from a fresh clone in
// CI): the model's bytes for that session, and for the worked example the
// records of the rules.
TEST(ScriptedSessions, SavedOutputsAreTheModels) {
  int saved = 0;
  for (const auto& entry : std::filesystem::directory_iterator(LAPLACE_SESSIONS_DIR)) {
    if (entry.path().extension() != ".out") continue;
    ++saved;
    const std::filesystem::path answers = std::filesystem::path(entry.path()).replace_extension(".txt");
    ASSERT_TRUE(std::filesystem::exists(answers)) << entry.path() << " has no session beside it";
    const std::string out = read_file(entry.path());
    const std::string expected = model::run_session(read_file(answers)).out();
    EXPECT_TRUE(out == expected) << entry.path() << ": " << first_difference(out, expected);
  }
  EXPECT_GE(saved, 1);

  using namespace dialogue;
  Records example = example_up_to_count();
  example += example_sweeps(3);
  example += MENU;
  const std::string worked = read_file(std::filesystem::path(LAPLACE_SESSIONS_DIR) / "worked-example.out");
  EXPECT_TRUE(worked == bytes(example)) << first_difference(worked, bytes(example));
}

void PrintTo(const Script& s, std::ostream* os) { *os << s.name; }

class Scripted : public ::testing::TestWithParam<Script> {};

TEST_P(Scripted, OutputReportAndStatusAreTheModels) {
  const Script& script = GetParam();
  const model::Outcome expected = model::run_session(script.answers);
  // A session named trap-... ends with a floating-point report, every other
  // one normally.
  const bool trap = script.name.rfind("trap-", 0) == 0;
  ASSERT_EQ(expected.ending, trap ? model::Ending::trap : model::Ending::normal);

  const Session s = run_redirected(script.answers);
  EXPECT_EQ(s.status, expected.status());
  EXPECT_EQ(s.err, expected.err());
  const std::string out = expected.out();
  EXPECT_TRUE(s.out == out) << first_difference(s.out, out);
}

TEST_P(Scripted, TheBuiltProgramFromAFile) {
  const Script& script = GetParam();
  const model::Outcome expected = model::run_session(script.answers);
  const RunResult r = run_program(script.answers, {Source::file, Sink::pipe});
  EXPECT_EQ(r.exit_status, expected.status());
  EXPECT_EQ(r.err, expected.err());
  const std::string out = expected.out();
  EXPECT_TRUE(r.out == out) << first_difference(r.out, out);
}

INSTANTIATE_TEST_SUITE_P(Sessions, Scripted, ::testing::ValuesIn(scripts()), [](const auto& p) {
  std::string name = p.param.name;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
});

}  // namespace
}  // namespace laplace::testing
