// The dialogue as users meet it: every branch, as exact bytes on standard
// output, redirected and at a console.
#include <gtest/gtest.h>

#include "console_io/console_io.h"
#include "solver/dialogue.h"
#include "tests/support/in_process.h"
#include "tests/support/transcript.h"

namespace laplace::testing {
namespace {

using namespace dialogue;

// Answers up to the first continue prompt for the worked example.
const std::string EXAMPLE_SET_UP = "1 1\n0\n0\n0\n100\n";

// Each branch is one path through the dialogue: the typed answers and the records expected on
// standard output.
struct Branch {
  const char* name;
  std::string answers;
  Records records;
};

// Record lists are joined in order, so a branch reads as the sequence of screens it passes
// through.
Records concat(std::initializer_list<Records> parts) {
  Records r;
  for (const Records& p : parts) r += p;
  return r;
}

std::vector<Branch> branches() {
  // pass holds the worked example's records up to the count prompt. Each full branch appends the
  // sweeps for its count and the menu that follows.
  const Records pass = example_up_to_count();
  // The cases trace several rules. "," at the first prompt ends the dialogue as N does, and "/" at
  // the second keeps the first answer. A lower-case menu answer ends the dialogue as D does. At
  // the menu, "," repeats B when B was the last choice but ends the dialogue right after Y. After
  // C, "," at the first prompt ends as well.
  return {
      {"FullPassThenD", EXAMPLE_SET_UP + "Y\nY\n3\nD\n", concat({pass, example_sweeps(3), MENU})},
      {"LowerCaseYGoesOn", EXAMPLE_SET_UP + "y\ny\n2\nD\n", concat({pass, example_sweeps(2), MENU})},
      {"NAtFirstPromptEnds", EXAMPLE_SET_UP + "N\n",
       concat({set_up("0.000000E+00", "0.000000E+00", "0.000000E+00", "100.000000"), continue_no()})},
      {"NAtSecondPromptEnds", EXAMPLE_SET_UP + "Y\nn\n",
       concat({set_up("0.000000E+00", "0.000000E+00", "0.000000E+00", "100.000000"), continue_yes(),
               initial_report("25.000000"), continue_no()})},
      {"NullAtFirstPromptIsCodeZero", EXAMPLE_SET_UP + ",\n",
       concat({set_up("0.000000E+00", "0.000000E+00", "0.000000E+00", "100.000000"), continue_no()})},
      {"NullAtSecondPromptKeepsTheFirstAnswer", EXAMPLE_SET_UP + "y\n/\n2\nD\n",
       concat({pass, example_sweeps(2), MENU})},
      {"CountOfOneComputesNothing", EXAMPLE_SET_UP + "Y\nY\n1\nD\n", concat({pass, example_sweeps(1), MENU})},
      {"NegativeCountComputesNothing", EXAMPLE_SET_UP + "Y\nY\n-2147483648\nD\n",
       concat({pass, example_sweeps(0), MENU})},
      {"LowerCaseMenuAnswerEnds", EXAMPLE_SET_UP + "Y\nY\n2\na\n", concat({pass, example_sweeps(2), MENU})},
      {"MenuAReadsSpacingsAndReruns", EXAMPLE_SET_UP + "Y\nY\n3\nA\n0.5 0.5\nD\n",
       concat({pass, example_sweeps(3), MENU, {SPACING}, example_sweeps(3), MENU})},
      {"MenuBReadsACountAndReruns", EXAMPLE_SET_UP + "Y\nY\n3\nB\n2\nD\n",
       concat({pass, example_sweeps(3), MENU, {NEW_COUNT}, example_sweeps(2), MENU})},
      {"NullAtTheMenuRepeatsTheLastChoice", EXAMPLE_SET_UP + "Y\nY\n2\nB\n3\n,\n2\nD\n",
       concat({pass, example_sweeps(2), MENU, {NEW_COUNT}, example_sweeps(3), MENU, {NEW_COUNT},
               example_sweeps(2), MENU})},
      {"NullAtTheMenuAfterYEnds", EXAMPLE_SET_UP + "Y\nY\n2\n,\n", concat({pass, example_sweeps(2), MENU})},
      {"MenuCStartsOver", EXAMPLE_SET_UP + "Y\nY\n2\nC\n1 1\n10\n20\n30\n40\nn\n",
       concat({pass, example_sweeps(2), MENU, set_up("10.000000", "20.000000", "30.000000", "40.000000"),
               continue_no()})},
      {"NullAtFirstPromptAfterCIsC", EXAMPLE_SET_UP + "Y\nY\n2\nC\n1 1\n0\n0\n0\n100\n,\n",
       concat({pass, example_sweeps(2), MENU,
               set_up("0.000000E+00", "0.000000E+00", "0.000000E+00", "100.000000"), continue_no()})},
  };
}

class DialogueBranch : public ::testing::TestWithParam<Branch> {};

void PrintTo(const Branch& b, std::ostream* os) { *os << b.name; }

TEST_P(DialogueBranch, Redirected) {
  // On failure the error text is printed, so a refused answer shows its report.
  const Session s = run_redirected(GetParam().answers);
  EXPECT_EQ(s.status, 0) << s.err;
  EXPECT_EQ(s.err, "");
  // Every record's line end, the last one at termination.
  EXPECT_EQ(s.out, bytes(GetParam().records));
}

TEST_P(DialogueBranch, AtConsole) {
  // A console run must give the same bytes as a redirected one.
  const Session s = run_at_console(GetParam().answers);
  EXPECT_EQ(s.status, 0) << s.err;
  // The same bytes: the dialogue ends after an input statement, which has
  // already written the last line end.
  EXPECT_EQ(s.out, bytes(GetParam().records));
}

INSTANTIATE_TEST_SUITE_P(Answers, DialogueBranch, ::testing::ValuesIn(branches()),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(LineEndMoments, AtConsoleThePromptsLineEndPrecedesTheRead) {
  Program p;
  p.platform.input = EXAMPLE_SET_UP + "n\n";
  p.platform.input_is_character_device = true;
  p.platform.output_is_character_device = true;
  p.platform.line_at_a_time = true;
  ASSERT_EQ(p.run(), 0);
  // Writes to standard output: title, spacer, spacing prompt, the prompt's
  // line end, then the lower prompt with nothing before it.
  const auto& w = p.platform.writes;
  ASSERT_GE(w.size(), 5u);
  EXPECT_EQ(w[2].bytes, "\r\n" + SPACING);
  EXPECT_EQ(w[3].bytes, "\r\n");
  // reads_before of 0 shows the prompt's line end went out before the spacings answer was read.
  // The 1 on the next write shows that the lower prompt waited for that read.
  EXPECT_EQ(w[3].reads_before, 0);
  EXPECT_EQ(w[4].bytes, LOWER);
  EXPECT_EQ(w[4].reads_before, 1);
  // The run ends after the answer: nothing more is written.
  EXPECT_EQ(w.back().bytes, "\r\n");
  // The last write is the continue prompt's line end, made after five reads (the spacings and four
  // boundary answers) and before the "n" is read.
  EXPECT_EQ(w.back().reads_before, 5);
}

TEST(LineEndMoments, RedirectedTheLineEndWaitsForTheNextRecord) {
  Program p;
  p.platform.input = EXAMPLE_SET_UP + "n\n";
  ASSERT_EQ(p.run(), 0);
  const auto& w = p.platform.writes;
  ASSERT_GE(w.size(), 4u);
  EXPECT_EQ(w[2].bytes, "\r\n" + SPACING);
  EXPECT_EQ(w[3].bytes, "\r\n" + LOWER);
  // When redirected, the spacing prompt's held line end goes out together with the lower prompt,
  // after the spacings line is read.
  EXPECT_EQ(w[3].reads_before, 1);
  // The last prompt's line end is written at termination.
  EXPECT_EQ(w.back().bytes, "\r\n");
  EXPECT_EQ(w[w.size() - 2].bytes, "\r\n" + CONTINUE);
}

TEST(Dialogue, EveryRecordIsOneWrite) {
  const std::string answers = EXAMPLE_SET_UP + "Y\nY\n3\nD\n";
  Program p;
  p.platform.input = answers;
  ASSERT_EQ(p.run(), 0);
  // branches()[0] is FullPassThenD, whose answers these are, so its record count plus the final
  // line end is the expected number of writes.
  const std::size_t records = branches()[0].records.size();
  // One write per record plus the final line end.
  EXPECT_EQ(p.platform.writes.size(), records + 1);
}

// A question's input statement gives a refused answer back to its caller,
// writing nothing and ending nothing; the report that the program then
// writes is the one formatted for laplace-view.
TEST(Questions, RefusedAnswersComeBackWithTheirReport) {
  using solver::shape::QuestionKind;
  struct Case {
    const char* name;
    QuestionKind question;
    std::string input;
    bool typed;
    int error;
  };
  // Each question is read on its own after start_up, with no prompt written. A refused answer must
  // leave both outputs empty. Ctrl-Z typed last at a console counts as end of input and gives
  // 6501.
  for (const Case& c : {Case{"letters for a real", QuestionKind::spacings, "0.5 abc\n", false, 6103},
                        Case{"no answer at all", QuestionKind::lower, "", false, 6501},
                        Case{"a real for an integer", QuestionKind::count, "1.0\n", false, 6101},
                        Case{"a quoted number", QuestionKind::upper, "'10'\n", false, 6504},
                        Case{"too large a whole number", QuestionKind::right, "2147483648\n", true, 6100},
                        Case{"a lone asterisk", QuestionKind::confirm, "*\n", false, 6502},
                        Case{"Ctrl-Z typed last", QuestionKind::menu, "A\x1a\r\n", true, 6501},
                        Case{"a typed line too long", QuestionKind::new_count, std::string(140, '1') + "\n", true,
                             6407}}) {
    SCOPED_TRACE(c.name);
    Program p;
    p.platform.input = c.input;
    p.platform.input_is_character_device = c.typed;
    p.platform.output_is_character_device = c.typed;
    p.platform.line_at_a_time = c.typed;
    // start_up prepares the program so that read_question can be called without running the
    // dialogue.
    app::start_up(*p.program, p.platform);
    const console_io::InputResult r = solver::read_question(p.program->solver, p.program->io, c.question);
    ASSERT_TRUE(r.refused);
    EXPECT_EQ(r.error.number, c.error);
    EXPECT_EQ(p.platform.err, "");
    EXPECT_EQ(p.platform.out, "");
    std::string formatted(512, '\0');
    // format_statement_error fills the 512-byte buffer and returns the length it used; the string
    // is then cut to that length.
    formatted.resize(console_io::format_statement_error(p.program->io, r.error, formatted));
    try {
      // In process, the raise ends the run by throwing ProcessEnded with status 1. Standard error
      // must then hold exactly the formatted report.
      console_io::raise_statement_error(p.program->io, r.error);
    } catch (const ProcessEnded& e) {
      EXPECT_EQ(e.status, 1);
    }
    EXPECT_EQ(p.platform.err, formatted);
    const std::string head = "\r\nrun-time error F" + std::to_string(c.error) + ": READ(CON)\r\n- ";
    EXPECT_EQ(formatted.substr(0, head.size()), head);
  }
}

}  // namespace
}  // namespace laplace::testing
