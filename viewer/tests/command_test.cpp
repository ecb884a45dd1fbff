// laplace-view as a command: what it writes, its options, and that a
// transcript it cannot read leaves no output behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "view_core/tests/malformed.h"
#include "viewer/tests/process.h"

namespace laplace::view::testing {
namespace {

// These answers go to the solver through run_laplace. AnswersAddTheTypedValuesToThePage reads them
// back as two sets of settings: dx and dy 1.0, sides 0, 0, 0 and 100, and count 3, then the same
// with dx and dy 0.5.
const char* const WORKED_EXAMPLE = "1 1\n0\n0\n0\n100\nY\nY\n3\nA\n0.5 0.5\nD\n";

TEST(Command, WritesOnePageAndNothingElse) {
  ScratchDir dir;
  // The transcript comes from a real solver run on these answers, not from a fixed text.
  write_file(dir.file("run.txt"), run_laplace(WORKED_EXAMPLE));
  const Outcome o = run({view_program(), dir.file("run.txt"), dir.file("page.html")});
  EXPECT_EQ(o.status, 0) << o.err;
  // A successful run that names its page file is silent, writing nothing to either stream.
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.out, "");
  // Only the transcript and the page remain, so a scratch or partial file left beside the page
  // would show up here.
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"page.html", "run.txt"}));
  const std::string page = read_file(dir.file("page.html"));
  // rfind from position 0 can only match at the start, so this checks that the page begins with
  // the doctype.
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_NE(page.find("run.txt"), std::string::npos);
}

TEST(Command, StandardInputToStandardOutput) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"-", "-"}, std::vector<std::string>{"-"}}) {
    // The transcript arrives on standard input, and the page is read back from standard output.
    const Outcome o = run({view_program(), args[0]}, run_laplace(WORKED_EXAMPLE));
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(o.out.find("<title>laplace-view: standard input</title>"), std::string::npos);
    // With standard input as the transcript, the title says so and the model's source field is
    // left empty.
    EXPECT_NE(o.out.find("\"source\":\"\""), std::string::npos);
  }
}

TEST(Command, ThePageNamedEveryWay) {
  // The same page by the second name, -o, -oPAGE, --output=PAGE and
  // --output PAGE, with the options before or after the transcript.
  ScratchDir dir;
  write_file(dir.file("run.txt"), run_laplace(WORKED_EXAMPLE));
  const std::string t = dir.file("run.txt"), p = dir.file("page.html");
  // The page written to standard output is the reference that every way of naming a page file must
  // match byte for byte.
  const Outcome to_stdout = run({view_program(), t});
  ASSERT_EQ(to_stdout.status, 0) << to_stdout.err;
  const std::vector<std::vector<std::string>> forms = {
      {t, p}, {"-o", p, t}, {t, "-o" + p}, {"--output=" + p, t}, {t, "--output", p},
  };
  for (const auto& form : forms) {
    // Every form has at least two words, so form[1] exists for the trace label.
    SCOPED_TRACE(form[0] + " " + form[1]);
    std::vector<std::string> argv = {view_program()};
    argv.insert(argv.end(), form.begin(), form.end());
    const Outcome o = run(argv);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(read_file(p), to_stdout.out);
  }
}

TEST(Command, AnswersAddTheTypedValuesToThePage) {
  ScratchDir dir;
  write_file(dir.file("answers.txt"), WORKED_EXAMPLE);
  write_file(dir.file("run.txt"), run_laplace(WORKED_EXAMPLE));
  const Outcome o = run({view_program(), "--answers", dir.file("answers.txt"), dir.file("run.txt")});
  ASSERT_EQ(o.status, 0) << o.err;
  // With the answers, the model carries each pass's typed settings, and the two passes here differ
  // only in dx and dy.
  EXPECT_NE(o.out.find(R"("settings":{"dx":1.0,"dy":1.0,"lower":0,"right":0,"left":0,"upper":100,"count":3})"),
            std::string::npos);
  EXPECT_NE(o.out.find(R"("settings":{"dx":0.5,"dy":0.5,"lower":0,"right":0,"left":0,"upper":100,"count":3})"),
            std::string::npos);

  write_file(dir.file("wrong.txt"), "1 1\n0\n0\n0\n100\nY\nY\n3\nB\n2\nD\n");
  const Outcome wrong = run({view_program(), "--answers=" + dir.file("wrong.txt"), dir.file("run.txt")});
  // A mismatch is an error with status 1, and no page at all goes to standard output.
  EXPECT_EQ(wrong.status, 1);
  EXPECT_EQ(wrong.out, "");
  EXPECT_NE(wrong.err.find("wrong.txt: line 9: "), std::string::npos) << wrong.err;
}

TEST(Command, TranscriptsAsUsersHaveThem) {
  // LF line ends, a capture with the error report, a run cut inside a line:
  // each gives a page that says how the transcript ends.
  const std::string crlf = run_laplace(WORKED_EXAMPLE);
  std::string lf = crlf;
  // Removing every carriage return gives the same run with bare LF line ends.
  std::erase(lf, '\r');
  struct Case {
    const char* name;
    std::string text;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"LF line ends", lf, R"("ending":{"kind":"normal","at":"menu")"},
      {"with its error report", run_laplace_captured("1 1\n0\n0\n0\n100\nY\nY\n3\n", 1),
       R"("report":{"line":)"},
      {"cut inside a line", crlf.substr(0, crlf.size() / 2), R"("kind":"cut")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case goes through standard input and must still succeed.
    const Outcome o = run({view_program(), "-"}, c.text);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.out.find(c.says), std::string::npos);
  }
}

TEST(Command, UnreadableTranscriptsLeaveTheOldPageAlone) {
  ScratchDir dir;
  const std::string page = dir.file("page.html");
  for (const Malformed& m : malformed_transcripts()) {
    SCOPED_TRACE(m.name);
    write_file(dir.file("run.txt"), m.text);
    // The old page is written back before every case, so each case starts from the same text.
    write_file(page, "the page of an earlier run");
    const Outcome o = run({view_program(), dir.file("run.txt"), page});
    EXPECT_EQ(o.status, 1);
    // The error gives the transcript's file name and the line this malformed case expects,
    // followed by its reason.
    EXPECT_NE(o.err.find("run.txt: line " + std::to_string(m.line) + ": "), std::string::npos) << o.err;
    EXPECT_NE(o.err.find(m.reason), std::string::npos) << o.err;
    // A failed read leaves the earlier page's text untouched and no temporary file beside it.
    EXPECT_EQ(read_file(page), "the page of an earlier run");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"page.html", "run.txt"}));

    // When the page goes to standard output, the failure must not have sent any part of the page
    // before the fault was found.
    const Outcome piped = run({view_program(), "-", "-"}, m.text);
    EXPECT_EQ(piped.status, 1);
    EXPECT_EQ(piped.out, "");  // not a byte of a page
  }
}

TEST(Command, Usage) {
  ScratchDir dir;
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;  // on standard error, or on standard output for --help
  };
  // Argument mistakes exit with 2. A transcript that cannot be opened or read exits with 1. Help
  // and version exit with 0 and print on standard output. --frames accepts only 2 through
  // 999999999.
  const std::vector<Case> cases = {
      {{"--help"}, 0, "Usage: laplace-view"},
      {{"-h"}, 0, "Usage: laplace-view"},
      {{"--version"}, 0, "laplace-view 1."},
      {{}, 2, "give the transcript"},
      {{"a", "b", "c"}, 2, "give one transcript and at most one output"},
      {{"a", "b", "-o", "c"}, 2, "give one transcript and at most one output"},
      {{"--frames=1", "a", "b"}, 2, "--frames needs a whole number from 2 to 999999999, not \"1\""},
      {{"--frames=x", "a", "b"}, 2, "--frames needs"},
      {{"--frames=1234567890", "a", "b"}, 2, "--frames 1234567890 is too large: at most 999999999"},
      {{"--csv", "--json", "a"}, 2, "at most one of --csv, --json, --svg and --explanations"},
      {{"--layer=3", "a"}, 2, "--pass, --layer, --arrows and --contours choose what --svg shows"},
      {{"--json", "--arrows", "a"}, 2, "--pass, --layer, --arrows and --contours choose what --svg shows"},
      {{"--contours", "a"}, 2, "--pass, --layer, --arrows and --contours choose what --svg shows"},
      {{"--svg", "--pass=0", "a"}, 2, "--pass needs a pass number"},
      {{dir.path(), dir.file("page.html")}, 1, ": Is a directory"},
      {{"a", "--frames"}, 2, "option --frames needs a value"},
      {{"a", "-o"}, 2, "option -o needs a value"},
      {{"--colour", "a", "b"}, 2, "unknown option --colour"},
      {{"-", "--answers=-"}, 2, "cannot both be standard input"},
      {{dir.file("missing.txt"), dir.file("page.html")}, 1, "cannot open"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv = {view_program()};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const Outcome o = run(argv);
    EXPECT_EQ(o.status, c.status) << c.says;
    // Successful cases are matched on standard output and failures on standard error, and both
    // streams are printed when a check fails.
    EXPECT_NE((c.status == 0 ? o.out : o.err).find(c.says), std::string::npos) << o.out << o.err;
  }
  // No case writes anything into the scratch directory, even the cases that name page.html there
  // as the output.
  EXPECT_TRUE(dir.entries().empty());
}

TEST(Command, FramesOption) {
  ScratchDir dir;
  write_file(dir.file("run.txt"), run_laplace("1 1\n0\n0\n0\n100\nY\nY\n40\nD\n"));
  const Outcome o = run({view_program(), "--frames=8", dir.file("run.txt"), dir.file("page.html")});
  ASSERT_EQ(o.status, 0) << o.err;
  // Counting from layer 1 in steps of 8 gives 1, 9, 17, 25 and 33. The next step, 41, passes 40,
  // so the last layer, 40, is added at the end.
  const std::string page = read_file(dir.file("page.html"));
  // 40 layers in at most 8 frames: layer 1, every 8th after it, the last.
  EXPECT_NE(page.find(R"("frames":{"stride":8,"layers":[1,9,17,25,33,40])"), std::string::npos);
}

}  // namespace
}  // namespace laplace::view::testing
