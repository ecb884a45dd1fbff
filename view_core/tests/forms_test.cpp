// Every form in which users save a run, read: a capture by the real
// script(1) at a pseudo-terminal, typed as a person types (an Enter on an
// empty line, a line edited with Backspace, answers typed ahead while the
// layers print); the same run copied out of a terminal window; standard
// output as Windows PowerShell's `>` saves it; standard output with the
// answers that ended the run with a report it does not hold; answers files
// with CR LF and CR CR LF line ends. Each must give the layers and settings
// of the same run read from the program's own standard output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/process_runner.h"
#include "view_core/model_json.h"
#include "view_core/run_reader.h"
#include "viewer/tests/process.h"
#include "web/api/run_reader_c.h"

namespace laplace::view {
namespace {

using testing::run_laplace;

RunModel read(const std::string& transcript, const std::string& answers = "") {
  RunReader reader({2000, "run.txt"});
  if (!answers.empty()) reader.answers_file(answers);
  reader.feed(transcript);
  reader.end();
  return reader.model();
}

// What every form of one run must give alike: each pass's layers, as
// printed, and settings; each answer's values; how the run ends.
std::string run_facts(const RunModel& m) {
  std::ostringstream out;
  if (m.error) out << "error line " << m.error->line << ": " << m.error->reason << "\n";
  for (const Pass& p : m.passes) {
    out << "pass " << p.number << " layers " << p.last_layer << " closed " << p.closed;
    for (const auto& v : {p.settings.dx, p.settings.dy}) out << " " << (v ? std::to_string(*v) : "?");
    for (const auto& v : {p.settings.lower, p.settings.right, p.settings.left, p.settings.upper, p.settings.count})
      out << " " << (v ? std::to_string(*v) : "?");
    out << "\n";
    for (const Frame& f : p.frames) {
      out << f.layer << ":";
      for (const Reading& r : f.interior) out << " " << r.text();
      out << "\n";
    }
  }
  for (const Question& q : m.questions) {
    out << "question " << static_cast<int>(q.kind) << " outcome " << static_cast<int>(q.outcome);
    if (q.answer) {
      out << " answer " << (q.answer->letter != '\0' ? std::string(1, q.answer->letter) : "")
          << (q.answer->refused ? " refused" : "");
      for (const double v : q.answer->numbers) out << " " << v;
    }
    out << "\n";
  }
  out << "ending " << static_cast<int>(m.ending.kind) << " at " << static_cast<int>(m.ending.at);
  return out.str();
}

// Runs laplace under the real script(1) at a pseudo-terminal in its usual
// mode, typing `keys` a byte at a time with a pause after each, and returns
// the file script saved.
std::string script_capture(const std::string& keys, int pause_ms) {
  testing::ScratchDir dir;
  laplace::testing::RunOptions options;
  options.program = "/usr/bin/script";
  options.arguments = {"-q", "-c", testing::laplace_program(), dir.file("session.txt")};
  options.input = laplace::testing::Source::terminal;
  options.output = laplace::testing::Sink::terminal;
  options.terminal_defaults = true;
  options.inherit_environment = true;
  options.feed = laplace::testing::Feed::in_pieces;
  options.pieces = {1};
  options.pause_ms = pause_ms;
  const laplace::testing::RunResult r = laplace::testing::run_program(keys, options);
  EXPECT_EQ(r.exit_status, 0) << r.err;
  return testing::read_file(dir.file("session.txt"));
}

// What a copy out of a terminal window holds: each line as the screen shows
// it (a Backspace moves back over what it erases), without its blanks at
// the end; script's own lines are not on the screen.
std::string window_copy(const std::string& capture) {
  std::istringstream in(capture);
  std::vector<std::string> lines;
  for (std::string bytes; std::getline(in, bytes);) {
    std::string line;
    std::size_t cursor = 0;
    for (const char c : bytes) {
      if (c == '\r') {
        cursor = 0;
      } else if (c == '\b') {
        cursor -= cursor > 0 ? 1 : 0;
      } else {
        if (cursor < line.size()) line[cursor] = c;
        else line += c;
        ++cursor;
      }
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(line);
  }
  std::string out;
  for (std::size_t k = 1; k + 2 < lines.size(); ++k) out += lines[k] + "\n";  // without script's first and last two
  return out;
}

// Standard output as Windows PowerShell 5.1's `>` saves it: UTF-16LE with a
// byte-order mark, each line ended by CR LF.
std::string powershell_file(const std::string& output) {
  std::string out = "\xFF\xFE";
  for (const char c : output) {
    out += c;
    out += '\0';
  }
  return out;
}

TEST(Forms, ARealScriptCaptureTypedAsAPersonTypes) {
  // An Enter on an empty line, then the spacings typed with a slip mended by
  // Backspace; after the count, the menu's answers typed while the layers
  // print.
  const std::string keys = "\r1 x\x7f" "1\r0\r0\r0\r100\rY\rY\r3000\rB\r2\rD\r";
  const std::string answers = "1 1\n0\n0\n0\n100\nY\nY\n3000\nB\n2\nD\n";
  const std::string expected = run_facts(read(run_laplace(answers), answers));
  ASSERT_EQ(expected.find("error"), std::string::npos) << expected;

  const std::string capture = script_capture(keys, 15);
  if (const char* keep = std::getenv("LAPLACE_KEEP_CAPTURE")) testing::write_file(keep, capture);
  ASSERT_EQ(capture.rfind("Script started on ", 0), 0u);
  ASSERT_NE(capture.find("\nScript done on "), std::string::npos);
  const RunModel m = read(capture);
  EXPECT_EQ(m.answers, AnswerSource::echo);
  EXPECT_GT(m.line_ends.crcrlf, 0);
  EXPECT_EQ(run_facts(m), expected);
  ASSERT_FALSE(m.questions.empty());
  ASSERT_TRUE(m.questions[0].answer);
  EXPECT_EQ(m.questions[0].answer->typed, (std::vector<std::string>{"", "1 1"}));

  // Fed in pieces of every size, the same model.
  RunReader pieces({2000, "run.txt"});
  for (std::size_t at = 0, size = 1; at < capture.size(); at += size, size = size % 97 + 1)
    pieces.feed(std::string_view(capture).substr(at, size));
  pieces.end();
  EXPECT_EQ(model_json(pieces.model(), "laplace-view"), model_json(m, "laplace-view"));
}

// A run answered at a terminal prompt by prompt, copied out of the window:
// blank records as empty lines, no blanks at the ends of lines.
TEST(Forms, ACopyOfATerminalWindow) {
  const std::string answers = "1 1\n0\n0\n0\n100\nY\nY\n40\nA\n0.5 0.25\nB\n3\nD\n";
  const std::string expected = run_facts(read(run_laplace(answers), answers));
  const std::string shown = testing::run_laplace_at_terminal(answers);
  const RunModel copy = read(window_copy("Script started on\n" + shown + "\n\n"));
  EXPECT_EQ(copy.answers, AnswerSource::echo);
  EXPECT_EQ(run_facts(copy), expected);
  // The same with an Enter on an empty line before the first answer.
  std::string with_enter = window_copy("Script started on\n" + shown + "\n\n");
  with_enter.insert(with_enter.find("\n1 1\n") + 1, "\n");
  EXPECT_EQ(run_facts(read(with_enter)), expected);
}

TEST(Forms, StandardOutputAsPowerShellSavesIt) {
  const std::string answers = "1 1\n0\n0\n0\n100\nY\nY\n12\nA\n2 0.5\nD\n";
  const std::string output = run_laplace(answers);
  const RunModel utf16 = read(powershell_file(output), answers);
  EXPECT_EQ(run_facts(utf16), run_facts(read(output, answers)));
  EXPECT_EQ(utf16.line_ends.crlf, read(output).line_ends.crlf);
}

// The run ends with a report on standard error, which `>` does not save;
// its answers show it.
TEST(Forms, AnswersShowTheReportThatStandardOutputLacks) {
  struct Case {
    const char* answers;
    const char* heading;
    EndingAt at;
  };
  const Case cases[] = {
      {"1 1\n0\n0\n0\n100\nY\nY\n3\n", "run-time error F6501: READ(CON)", EndingAt::menu},  // no final D
      {"1 1\n0\nzero\n", "run-time error F6101: READ(CON)", EndingAt::question},
      {"1 1\n0\n0\n0\n100\nY\n", "run-time error F6501: READ(CON)", EndingAt::question},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    const testing::Outcome o = testing::run({testing::laplace_program()}, c.answers);
    EXPECT_EQ(o.status, 1);
    const RunModel m = read(o.out, c.answers);
    ASSERT_FALSE(m.error) << m.error->line << ": " << m.error->reason;
    EXPECT_EQ(m.ending.kind, EndingKind::report);
    EXPECT_EQ(m.ending.at, c.at);
    ASSERT_TRUE(m.ending.report);
    EXPECT_FALSE(m.ending.report->in_transcript);
    EXPECT_EQ(m.ending.report->heading, c.heading);
    // The report the program wrote, word for word.
    EXPECT_NE(o.err.find(m.ending.report->heading + "\r\n- " + m.ending.report->message + "\r\n"), std::string::npos)
        << o.err;
    const std::string json = model_json(m, "laplace-view");
    EXPECT_NE(json.find("\"inTranscript\":false"), std::string::npos);
  }
}

// Answers files with CR LF and CR CR LF line ends: the same values, and the
// lines the model reports hold no CR.
TEST(Forms, AnswerFilesWithCrLfAndCrCrLf) {
  const std::string answers = "1 1\n0\n0\n0\n100\nY\nY\n3\nA\n2 0.5\nD\n";
  const std::string output = run_laplace(answers);
  const std::string expected = run_facts(read(output, answers));
  for (const char* end : {"\r\n", "\r\r\n"}) {
    SCOPED_TRACE(end == std::string("\r\n") ? "CR LF" : "CR CR LF");
    std::string file;
    for (const char c : answers) file += c == '\n' ? std::string(end) : std::string(1, c);
    const RunModel m = read(output, file);
    EXPECT_EQ(run_facts(m), expected);
    for (const Question& q : m.questions) {
      ASSERT_TRUE(q.answer);
      for (const std::string& typed : q.answer->typed) EXPECT_EQ(typed.find('\r'), std::string::npos) << typed;
    }
    ASSERT_TRUE(m.questions.front().answer);
    EXPECT_EQ(m.questions.front().answer->typed, std::vector<std::string>{"1 1"});
    EXPECT_NE(model_json(m, "laplace-view").find("\"typed\":[\"1 1\"]"), std::string::npos);
  }
}

// The C interface's picture of every layer kept, layer 1 included, is the
// command's picture of that layer.
TEST(Forms, TheCInterfaceDrawsEveryLayerAsTheCommandDoes) {
  const std::string answers = "1 1\n0\n0\n0\n100\nY\nY\n4\nB\n3\nD\n";
  const std::string output = run_laplace(answers);
  laplace_view_reader* r = laplace_view_reader_new(0);
  ASSERT_NE(r, nullptr);
  laplace_view_reader_feed(r, output.data(), output.size());
  laplace_view_reader_end(r);
  const struct {
    int pass;
    int layers;
  } passes[] = {{1, 4}, {2, 3}};
  for (const auto& p : passes) {
    for (int layer = 1; layer <= p.layers; ++layer) {
      SCOPED_TRACE("pass " + std::to_string(p.pass) + ", layer " + std::to_string(layer));
      const char* svg = laplace_view_reader_export(r, "svg", p.pass, layer);
      ASSERT_NE(svg, nullptr);
      const testing::Outcome o = testing::run(
          {testing::view_program(), "--svg", "--pass=" + std::to_string(p.pass), "--layer=" + std::to_string(layer), "-"},
          output);
      ASSERT_EQ(o.status, 0) << o.err;
      EXPECT_EQ(std::string(svg), o.out);
      EXPECT_NE(o.out.find("Pass " + std::to_string(p.pass) + ", layer " + std::to_string(layer) + "<"),
                std::string::npos);
    }
  }
  laplace_view_reader_free(r);
}

}  // namespace
}  // namespace laplace::view
