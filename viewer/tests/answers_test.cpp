// The answers file beside a transcript: each pass gets the values in force
// when it started, read as the program reads its input; answers that do not
// fit the transcript are refused with their line.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "viewer/answers.h"
#include "viewer/tests/process.h"
#include "viewer/transcript.h"

namespace laplace::view {
namespace {

// Makes a transcript by running the program on `transcript_answers`, then reads `file` as its
// answers file; the refusal test passes different strings for the two.
Run run_with_answers(const std::string& transcript_answers, const std::string& file) {
  std::istringstream transcript(testing::run_laplace(transcript_answers));
  Run run = read_transcript(transcript);
  std::istringstream answers(file);
  add_answers(answers, run);
  return run;
}

// Expected values per pass, as the text given in the answers (e.g. "0.5"). `line` is the answers
// line of the last value read before the pass began.
struct Want {
  const char *dx, *dy, *lower, *right, *left, *upper, *count;
  long line;
};

// Each pass must carry answers, and the pass count must match exactly.
void expect_answers(const Run& run, const std::vector<Want>& want) {
  ASSERT_EQ(run.passes.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k) {
    SCOPED_TRACE("pass " + std::to_string(k + 1));
    ASSERT_TRUE(run.passes[k].answers.has_value());
    const PassAnswers& a = *run.passes[k].answers;
    EXPECT_EQ(a.dx, want[k].dx);
    EXPECT_EQ(a.dy, want[k].dy);
    EXPECT_EQ(a.lower, want[k].lower);
    EXPECT_EQ(a.right, want[k].right);
    EXPECT_EQ(a.left, want[k].left);
    EXPECT_EQ(a.upper, want[k].upper);
    EXPECT_EQ(a.count, want[k].count);
    EXPECT_EQ(a.line, want[k].line);
  }
}

TEST(Answers, EachPassGetsTheValuesInForceWhenItStarted) {
  const std::string answers = "1 1\n10\n20\n30\n40\nY\nY\n2\nA\n0.5 0.25\nB\n4\nC\n2 2\n0\n0\n0\n100\nY\nY\n1\nD\n";
  expect_answers(run_with_answers(answers, answers), {
                                                         {"1", "1", "10", "20", "30", "40", "2", 8},
                                                         {"0.5", "0.25", "10", "20", "30", "40", "2", 10},
                                                         {"0.5", "0.25", "10", "20", "30", "40", "4", 12},
                                                         {"2", "2", "0", "0", "0", "100", "1", 21},
                                                     });
}

TEST(Answers, FreeFormatAsTheProgramReadsIt) {
  // A repeat count gives both spacings; an empty line is skipped; a value
  // ends at a comma; a quoted letter; the spacings on two lines; an empty
  // value keeps dx; a slash keeps dy.
  const std::string answers =
      "2*0.5\n\n0,\n0\n0\n100\n'y'\nY\n3\nA\n1\n2\nA\n,0.25\nA\n4/\nD\n";
  expect_answers(run_with_answers(answers, answers), {
                                                         {"0.5", "0.5", "0", "0", "0", "100", "3", 9},
                                                         {"1", "2", "0", "0", "0", "100", "3", 12},
                                                         {"1", "0.25", "0", "0", "0", "100", "3", 14},
                                                         {"4", "0.25", "0", "0", "0", "100", "3", 16},
                                                     });
}

TEST(Answers, AnswersThatDoNotFitTheTranscriptNameTheirLine) {
  const std::string ran = "1 1\n0\n0\n0\n100\nY\nY\n3\nA\n0.5 0.5\nD\n";
  struct Case {
    const char* name;
    const char* answers;
    long line;
    const char* reason;
  };
  const Case cases[] = {
      {"another menu choice", "1 1\n0\n0\n0\n100\nY\nY\n3\nB\n2\nD\n", 9, "where the menu of line"},
      {"a no where the run went on", "1 1\n0\n0\n0\n100\nN\n", 6, "continue prompt of line"},
      {"another count", "1 1\n0\n0\n0\n100\nY\nY\n4\nA\n0.5 0.5\nD\n", 8, "the number of iterations 4 does not fit pass 1"},
      {"too few answers", "1 1\n0\n0\n", 4, "the answers end before the left boundary value"},
      {"an ending answer where the run went on", "1 1\n0\n0\n0\n100\nY\nY\n3\nD\n", 9, "took choice A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      run_with_answers(ran, c.answers);
      // Getting here means no TranscriptError was thrown for answers that should be refused.
      ADD_FAILURE() << "accepted";
    } catch (const TranscriptError& e) {
      EXPECT_EQ(e.line(), c.line) << e.what();
      EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace laplace::view
