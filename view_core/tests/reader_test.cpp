// The reader against the program itself: every scripted session run by the
// built program, read in every form a user has it (a file with CR LF or LF
// line ends, pieces as it is written, a terminal capture with the answers
// echoed, cut short anywhere, with the error report mixed in), must give the
// layers, settings and answers that the program's own solver computes.
#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "numbers/real_editing.h"
#include "solver/grid_setup.h"
#include "solver/sweeps.h"
#include "tests/support/fake_platform.h"
#include "tests/support/in_process.h"
#include "tests/support/transcript.h"
#include "view_core/model_json.h"
#include "view_core/run_reader.h"
#include "web/api/run_reader_c.h"
#include "view_core/tests/malformed.h"
#include "viewer/tests/process.h"

namespace laplace::view {
namespace {

using testing::run_laplace;

RunModel read(const std::string& transcript, const std::string& answers = "", std::size_t max_frames = 2000) {
  RunReader reader({max_frames, "run.txt"});
  if (!answers.empty()) reader.answers_file(answers);
  reader.feed(transcript);
  reader.end();
  return reader.model();
}

std::string json(const RunModel& m) { return model_json(m, "laplace-view"); }

std::string without_cr(std::string text) {
  std::erase(text, '\r');
  return text;
}

// ---- The program's own values ----

struct ProgramPass {
  float dx = 0, dy = 0;
  std::int32_t lower = 0, right = 0, left = 0, upper = 0, count = 0;
  bool trapped = false;
  std::vector<std::array<std::string, INTERIOR_POINTS>> layers;  // layers 1 .. min(count, 1000)
};

std::string printed(float value) {
  const numbers::EditedReal e = numbers::edit_real(std::bit_cast<std::uint32_t>(value));
  return std::string(e.chars.data(), static_cast<std::size_t>(e.length));
}

// Replays a session's answers (one a line; the spacings as "dx dy") through
// the solver's own set-up and sweeps, and keeps each pass's layers as the
// program holds them.
std::vector<ProgramPass> program_values(const std::string& session) {
  std::istringstream in(session);
  const auto next = [&in] {
    std::string line;
    std::getline(in, line);
    return line;
  };
  laplace::testing::FakePlatform platform;
  const auto program = std::make_unique<app::Program>();
  app::start_up(*program, platform);
  solver::SolverState& s = program->solver;
  std::vector<ProgramPass> passes;
  const auto spacings = [&] {
    std::istringstream two(next());
    std::string dx, dy;
    two >> dx >> dy;
    s.dx = std::strtof(dx.c_str(), nullptr);
    s.dy = std::strtof(dy.c_str(), nullptr);
  };
  const auto yes = [](const std::string& a) { return a == "Y" || a == "y"; };
  for (;;) {
    spacings();
    for (const auto& q : solver::shape::BOUNDARY_ORDER) {
      solver::boundary_value(s, q.side) = static_cast<std::int32_t>(std::strtol(next().c_str(), nullptr, 10));
      solver::fill_edge(s, q.side);
    }
    solver::fill_interior_start(s);
    solver::mark_edges(s);
    if (!yes(next()) || !yes(next())) return passes;
    s.iterations = static_cast<std::int32_t>(std::strtol(next().c_str(), nullptr, 10));
    for (;;) {
      ProgramPass p{s.dx, s.dy, s.lower, s.right, s.left, s.upper, s.iterations, false, {}};
      // Layers past the grid's 1000 reuse its layers; the first 1000 are
      // those of a pass of 1000, which the sweeps recompute from layer 1.
      const std::int32_t count = s.iterations;
      const int stored = std::min(std::max(count, 1), solver::MAX_LAYERS);
      const auto sweep = [&](std::int32_t layers) {
        s.iterations = layers;
        try {
          solver::run_sweeps(s, program->io, program->run_time);
        } catch (const laplace::testing::ProcessEnded&) {
          p.trapped = true;
        }
      };
      sweep(std::min(count, solver::MAX_LAYERS));
      for (int n = 1; n <= stored; ++n) {
        std::array<std::string, INTERIOR_POINTS> layer;
        for (std::size_t k = 0; k < INTERIOR_ORDER.size(); ++k)
          layer[k] = printed(s.grid.at(INTERIOR_ORDER[k].column, INTERIOR_ORDER[k].row, n));
        p.layers.push_back(layer);
      }
      if (count > solver::MAX_LAYERS && !p.trapped) sweep(count);
      s.iterations = count;
      passes.push_back(p);
      if (p.trapped) return passes;
      const std::string menu = next();
      if (menu == "A") spacings();
      else if (menu == "B") s.iterations = static_cast<std::int32_t>(std::strtol(next().c_str(), nullptr, 10));
      else if (menu == "C") break;
      else return passes;
    }
  }
}

// The model must hold the program's values: every pass, its settings, and
// every point of every layer it shows.
void expect_program_values(const RunModel& m, const std::vector<ProgramPass>& expected, bool with_settings) {
  ASSERT_FALSE(m.error) << m.error->line << ": " << m.error->reason;
  ASSERT_EQ(m.passes.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    SCOPED_TRACE("pass " + std::to_string(k + 1));
    const Pass& p = m.passes[k];
    const ProgramPass& e = expected[k];
    EXPECT_EQ(p.closed, !e.trapped);
    if (!e.trapped) {
      EXPECT_EQ(p.last_layer, std::max(e.count, 1));
    }
    if (with_settings) {
      EXPECT_EQ(p.settings.dx, static_cast<double>(e.dx));
      EXPECT_EQ(p.settings.dy, static_cast<double>(e.dy));
      EXPECT_EQ(p.settings.lower, e.lower);
      EXPECT_EQ(p.settings.right, e.right);
      EXPECT_EQ(p.settings.left, e.left);
      EXPECT_EQ(p.settings.upper, e.upper);
      EXPECT_EQ(p.settings.count, e.count);
      EXPECT_EQ(p.steady.status == SteadyStatus::no_settings, false);
    }
    ASSERT_FALSE(p.frames.empty());
    EXPECT_EQ(p.frames.back().layer, p.last_layer);
    for (const Frame& f : p.frames) {
      if (f.layer > static_cast<std::int64_t>(e.layers.size())) continue;  // beyond the stored layers
      for (std::size_t q = 0; q < static_cast<std::size_t>(f.points); ++q)
        ASSERT_EQ(f.interior[q].text(), e.layers[static_cast<std::size_t>(f.layer - 1)][q])
            << "layer " << f.layer << ", point " << q;
    }
  }
}

// What two readings of one run must share whatever their form: the passes
// and their layers, the settings, the questions with their answers'
// values, and how the run ends (line numbers aside).
std::string essentials(const RunModel& m) {
  std::ostringstream out;
  for (const Pass& p : m.passes) {
    out << "pass " << p.number << " " << static_cast<int>(p.kind) << " last " << p.last_layer << ":"
        << p.last_layer_points << " closed " << p.closed << " stride " << p.stride;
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
    out << "question " << static_cast<int>(q.kind) << " " << static_cast<int>(q.outcome) << " " << q.pass;
    if (q.answer) {
      out << " answer " << q.answer->letter << (q.answer->refused ? " refused" : "");
      for (const double v : q.answer->numbers) out << " " << v;
      for (const std::string& t : q.answer->typed) out << " [" << t << "]";
    }
    out << "\n";
  }
  out << "ending " << static_cast<int>(m.ending.kind) << " " << static_cast<int>(m.ending.at);
  if (m.ending.report) out << " " << m.ending.report->heading << " - " << m.ending.report->message;
  return out.str();
}

std::vector<std::filesystem::path> sessions() {
  std::vector<std::filesystem::path> out;
  for (const auto& e : std::filesystem::directory_iterator(LAPLACE_SESSIONS_DIR))
    if (e.path().extension() == ".txt") out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(Reader, EverySessionInEveryFormGivesTheProgramsOwnValues) {
  const auto all = sessions();
  ASSERT_GE(all.size(), 10u);
  for (const auto& path : all) {
    const std::string name = path.filename().string();
    SCOPED_TRACE(name);
    const std::string answers = testing::read_file(path.string());
    const bool trap = name.starts_with("trap-");
    const std::vector<ProgramPass> expected = program_values(answers);

    // As a file, CR LF as the program writes it, with its answers; a trap's
    // report mixed in.
    const std::string transcript = testing::run_laplace_captured(answers, trap ? 1 : 0);
    const RunModel file = read(transcript, answers);
    expect_program_values(file, expected, true);
    EXPECT_EQ(file.ending.kind, trap ? EndingKind::report : EndingKind::normal);
    EXPECT_EQ(file.line_ends.lf + file.line_ends.crcrlf, 0);

    // Without the answers: the same layers, no settings.
    const RunModel bare = read(transcript);
    expect_program_values(bare, expected, false);
    for (const Pass& p : bare.passes) EXPECT_EQ(p.steady.status, SteadyStatus::no_settings);

    // LF line ends: the same run.
    RunModel lf = read(without_cr(transcript), answers);
    EXPECT_EQ(lf.line_ends.crlf, 0);
    lf.line_ends = file.line_ends;
    EXPECT_EQ(json(lf), json(file));

    // Fed in pieces of every size as it is written: the same model.
    RunReader pieces({2000, "run.txt"});
    pieces.answers_file(answers);
    for (std::size_t at = 0, size = 1; at < transcript.size(); at += size, size = size % 97 + 1)
      pieces.feed(std::string_view(transcript).substr(at, size));
    pieces.end();
    EXPECT_EQ(json(pieces.model()), json(file));

    // A terminal capture: the program's lines in CR CR LF, the echoed
    // answers in CR LF, read as the run's answers.
    const std::string captured = testing::run_laplace_at_terminal(answers);
    const RunModel capture = read(captured);
    expect_program_values(capture, expected, true);
    EXPECT_EQ(capture.answers, AnswerSource::echo);
    EXPECT_GT(capture.line_ends.crcrlf, 0);
    EXPECT_GT(capture.line_ends.crlf, 0);
    EXPECT_EQ(essentials(capture), essentials(file));

    // The same capture with every line ending in LF, as a copy out of a
    // window shows it (blanks kept): the same run.
    const RunModel echoed = read(without_cr(captured));
    EXPECT_EQ(echoed.answers, AnswerSource::echo);
    EXPECT_EQ(essentials(echoed), essentials(file));

    // With every line ending in CR LF, it is no form a run is saved in: a
    // file in the program's own line ends holds nothing typed, and the
    // first answer is the line that does not fit.
    std::string crlf = captured;
    for (std::size_t at; (at = crlf.find("\r\r\n")) != std::string::npos;) crlf.erase(at, 1);
    const std::size_t prompt = crlf.find(laplace::testing::dialogue::SPACING + "\r\n");
    ASSERT_NE(prompt, std::string::npos);
    const RunModel crlf_model = read(crlf);
    ASSERT_TRUE(crlf_model.error.has_value());
    EXPECT_EQ(crlf_model.error->line, std::count(crlf.begin(), crlf.begin() + static_cast<std::ptrdiff_t>(prompt), '\n') + 2);
  }
}

TEST(Reader, TheCInterfaceGivesTheCommandsBytes) {
  const std::string answers = "1 1\n0\n0\n0\n100\nY\nY\n12\nA\n2 0.5\nD\n";
  const std::string captured = testing::run_laplace_at_terminal(answers);
  laplace_view_reader* r = laplace_view_reader_new(0);
  ASSERT_NE(r, nullptr);
  unsigned long revision = laplace_view_reader_revision(r);
  for (std::size_t at = 0; at < captured.size(); at += 61) {
    laplace_view_reader_feed(r, captured.data() + at, std::min<std::size_t>(61, captured.size() - at));
    EXPECT_GT(laplace_view_reader_revision(r), revision);
    revision = laplace_view_reader_revision(r);
    const std::string live = laplace_view_reader_json(r);  // the model so far, while the run goes on
    EXPECT_NE(live.find("\"finished\":false"), std::string::npos);
    EXPECT_NE(live.find("\"error\":null"), std::string::npos);
  }
  laplace_view_reader_end(r);
  const std::string json = laplace_view_reader_json(r);
  const std::string csv = laplace_view_reader_export(r, "csv", 0, 0);
  const std::string svg = laplace_view_reader_export(r, "svg", 1, 12);
  EXPECT_EQ(laplace_view_reader_export(r, "svg", 1, 13), nullptr);
  EXPECT_EQ(laplace_view_reader_export(r, "pdf", 0, 0), nullptr);
  EXPECT_EQ(std::string(laplace_view_reader_export(r, "json", 0, 0)), json);
  laplace_view_reader_free(r);

  const auto command = [&](std::vector<std::string> args) {
    args.insert(args.begin(), testing::view_program());
    args.push_back("-");
    const testing::Outcome o = testing::run(args, captured);
    EXPECT_EQ(o.status, 0) << o.err;
    return o.out;
  };
  std::string from_command = command({"--json"});
  EXPECT_EQ(from_command, json);
  EXPECT_NE(json.find("\"answers\":\"echo\""), std::string::npos);
  EXPECT_EQ(command({"--csv"}), csv);
  EXPECT_EQ(command({"--svg", "--pass=1", "--layer=12"}), svg);
}

TEST(Reader, ThroughTheCommandAsAFile) {
  // laplace-view --json gives the reader's model, byte for byte.
  const std::string answers = "1 1\n0\n0\n0\n100\nY\nY\n3\nA\n2 0.5\nB\n5\nD\n";
  testing::ScratchDir dir;
  testing::write_file(dir.file("run.txt"), run_laplace(answers));
  testing::write_file(dir.file("answers.txt"), answers);
  const testing::Outcome o =
      testing::run({testing::view_program(), "--json", "--answers", dir.file("answers.txt"), dir.file("run.txt")});
  ASSERT_EQ(o.status, 0) << o.err;
  const std::string mine = json(read(run_laplace(answers), answers));
  const std::string producer = "\"producer\":\"laplace-view\"";
  std::string theirs = o.out;
  const std::size_t at = theirs.find("\"producer\":\"");
  ASSERT_NE(at, std::string::npos);
  theirs.replace(at, theirs.find('"', at + 12) + 1 - at, producer);
  EXPECT_EQ(theirs, mine);
}

// One short run of three passes: every cut of its transcript, at each line
// end, inside each line and inside each CR LF.
TEST(Reader, CutShortAnywhereKeepsEveryCompleteLayer) {
  const std::string answers = "1 1\n0\n0\n0\n100\nY\nY\n3\nA\n2 0.5\nB\n2\nD\n";
  const std::string transcript = run_laplace(answers);
  const RunModel full = read(transcript, answers);
  ASSERT_FALSE(full.error);
  ASSERT_EQ(full.passes.size(), 3u);
  std::vector<std::size_t> cuts;
  for (std::size_t k = 0; k < transcript.size(); ++k)
    if (transcript[k] == '\n') {
      cuts.push_back(k - 1);           // inside the CR LF
      cuts.push_back(k + 1);           // at the line end
      cuts.push_back(k + 1 + 7);       // inside the next line
    }
  for (const std::size_t cut : cuts) {
    if (cut > transcript.size()) continue;
    SCOPED_TRACE("cut at byte " + std::to_string(cut));
    const RunModel m = read(transcript.substr(0, cut), answers);
    ASSERT_FALSE(m.error) << m.error->line << ": " << m.error->reason;
    ASSERT_LE(m.passes.size(), full.passes.size());
    for (const Pass& p : m.passes) {
      const Pass& whole = full.passes[static_cast<std::size_t>(p.number - 1)];
      for (const Frame& f : p.frames) {
        const Frame& w = whole.frames[static_cast<std::size_t>(f.layer - 1)];
        for (std::size_t q = 0; q < static_cast<std::size_t>(f.points); ++q) {
          EXPECT_EQ(f.interior[q].text(), w.interior[q].text());
        }
        if (f.points == INTERIOR_POINTS) {
          EXPECT_EQ(f.change, w.change);
        }
      }
      if (p.settings.dx) {
        EXPECT_EQ(p.settings.dx, whole.settings.dx);
      }
    }
    const bool at_line_end = cut == 0 || transcript[cut - 1] == '\n';
    if (cut == transcript.size()) EXPECT_EQ(m.ending.kind, EndingKind::normal);
    else if (!at_line_end && m.ending.kind != EndingKind::stopped) {
      EXPECT_EQ(m.ending.kind, EndingKind::cut);
      EXPECT_TRUE(m.ending.cut_inside);
    } else if (m.ending.kind == EndingKind::normal) {
      EXPECT_TRUE(m.ending.at == EndingAt::menu || m.ending.at == EndingAt::question);
    }
  }
}

TEST(Reader, WhereTheRunEnds) {
  const std::string three = "1 1\n0\n0\n0\n100\nY\nY\n3\n";
  const std::string transcript = run_laplace(three + "D\n");
  const std::size_t layer3 = transcript.find("          3           4           3");
  ASSERT_NE(layer3, std::string::npos);
  std::size_t closing = 0;  // the start of the closing record's line
  for (std::size_t at = 0; at < transcript.size(); at = transcript.find("\r\n", at) + 2)
    if (transcript.find("\r\n", at) - at == 47) closing = at;
  struct Case {
    const char* name;
    std::string text;
    EndingKind kind;
    EndingAt at;
    std::optional<std::int64_t> layer;
    std::optional<int> points;
  };
  const std::string no_to_first = run_laplace("1 1\n0\n0\n0\n100\nN\n");
  const std::vector<Case> cases = {
      {"at the menu", transcript, EndingKind::normal, EndingAt::menu, {}, {}},
      {"at a continue prompt answered no", no_to_first, EndingKind::normal, EndingAt::question, {}, {}},
      {"inside layer 3 at a line end", transcript.substr(0, layer3), EndingKind::cut, EndingAt::layer, 3, 7},
      {"stopped after a whole record", transcript.substr(0, transcript.find("\r\n", layer3)), EndingKind::stopped,
       EndingAt::layer, 3, 8},
      {"between the layers", transcript.substr(0, transcript.find("          3           2           2")),
       EndingKind::cut, EndingAt::between_layers, 2, 15},
      {"before the closing record", transcript.substr(0, closing), EndingKind::cut, EndingAt::closing, 3, {}},
      {"printing the menu", transcript.substr(0, transcript.find("TYPE B")), EndingKind::cut, EndingAt::menu, {}, {}},
      {"a report as the sweeps begin", testing::run_laplace_captured("0 0\n0\n0\n0\n100\nY\nY\n3\n", 1),
       EndingKind::report, EndingAt::question, {}, {}},
      {"an answer the program refuses", testing::run_laplace_captured("1 x\n", 1), EndingKind::report,
       EndingAt::question, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RunModel m = read(c.text);
    ASSERT_FALSE(m.error) << m.error->line << ": " << m.error->reason;
    EXPECT_EQ(m.ending.kind, c.kind);
    EXPECT_EQ(m.ending.at, c.at);
    EXPECT_EQ(m.ending.layer, c.layer);
    EXPECT_EQ(m.ending.points, c.points);
    if (c.kind == EndingKind::report) {
      ASSERT_TRUE(m.ending.report);
      EXPECT_EQ(m.ending.report->heading.rfind("run-time error ", 0), 0u);
      EXPECT_FALSE(m.ending.report->message.empty());
    }
  }
}

TEST(Reader, RefusedEchoedAnswerEndsTheRunWithItsReport) {
  const std::string captured = testing::run_laplace_at_terminal("1 1\n0\nzero\n");
  const RunModel m = read(captured);
  ASSERT_FALSE(m.error) << m.error->line << ": " << m.error->reason;
  ASSERT_EQ(m.questions.size(), 3u);
  ASSERT_TRUE(m.questions[2].answer);
  EXPECT_TRUE(m.questions[2].answer->refused);
  EXPECT_EQ(m.questions[2].answer->typed, std::vector<std::string>{"zero"});
  EXPECT_EQ(m.ending.kind, EndingKind::report);
}

// Captures by the real script(1): the last answer typed without Enter and
// handed over with Ctrl-D, which the terminal does not show; the program's
// line end after the echo begins its report.
TEST(Reader, AnswerHandedOverWithCtrlDEndsItsLine) {
  struct Case {
    const char* file;
    std::size_t question;            // the answer the report follows
    std::vector<std::string> typed;  // its reads: "" where the input ended
    const char* heading;
  };
  const Case cases[] = {
      {"ctrl-d-answer-refused.txt", 2, {"2v\xEB" "0u"}, "run-time error F6101: READ(CON)"},
      {"ctrl-d-after-empty-lines.txt", 2, {"D"}, "run-time error F6101: READ(CON)"},
      {"ctrl-d-then-input-ends.txt", 0, {"1", ""}, "run-time error F6501: READ(CON)"},
      // Holding the text of the record that an accepted answer would have
      // led to: the program refuses what comes before it.
      {"ctrl-d-refused-then-prompt-text.txt", 2, {"x What is the Left Boundary Value"},
       "run-time error F6101: READ(CON)"},
      {"ctrl-d-refused-prompt-text-inside.txt", 2, {"x What is the Left Boundary Value y"},
       "run-time error F6101: READ(CON)"},
      // The text of a report's first line typed: the program's own comes
      // after its line end.
      {"ctrl-d-typed-report-heading.txt", 2, {"run-time error F6101: READ(CON)"}, "run-time error F6101: READ(CON)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string capture = testing::read_file(std::string(LAPLACE_VIEW_TEST_DATA "/") + c.file);
    const RunModel m = read(capture);
    ASSERT_FALSE(m.error) << m.error->line << ": " << m.error->reason;
    EXPECT_EQ(m.answers, AnswerSource::echo);
    ASSERT_EQ(m.questions.size(), c.question + 1);
    EXPECT_EQ(m.ending.kind, EndingKind::report);
    EXPECT_EQ(m.ending.at, EndingAt::question);
    ASSERT_TRUE(m.ending.report);
    EXPECT_EQ(m.ending.report->heading, c.heading);
    EXPECT_TRUE(m.ending.report->in_transcript);
    ASSERT_TRUE(m.questions[c.question].answer);
    EXPECT_TRUE(m.questions[c.question].answer->refused);
    EXPECT_EQ(m.questions[c.question].answer->typed, c.typed);
    RunReader pieces({2000, "run.txt"});
    for (const char b : capture) pieces.feed(std::string_view(&b, 1));
    pieces.end();
    EXPECT_EQ(json(pieces.model()), json(m));
  }
  // Before the refused "D", two Enters on empty lines and "2" answer the
  // lower boundary.
  const RunModel m = read(testing::read_file(LAPLACE_VIEW_TEST_DATA "/ctrl-d-after-empty-lines.txt"));
  ASSERT_TRUE(m.questions[1].answer);
  EXPECT_EQ(m.questions[1].answer->typed, (std::vector<std::string>{"", "", "2"}));
  EXPECT_EQ(m.questions[1].answer->numbers, std::vector<double>{2});

  // Where no report follows, the line was not typed: it is refused.
  std::string damaged = testing::read_file(LAPLACE_VIEW_TEST_DATA "/ctrl-d-after-empty-lines.txt");
  const std::size_t d = damaged.find("\nD\r\r\n");
  ASSERT_NE(d, std::string::npos);
  damaged.replace(d + 1, damaged.find("\r\r\n\n", d) + 3 - (d + 1),
                  "What is the Left Boundary Valu\r\r\nWhat is the Upper Boundary Value\r\r\n");
  const RunModel refused = read(damaged);
  ASSERT_TRUE(refused.error);
  EXPECT_EQ(refused.error->line, 11);
  EXPECT_EQ(refused.error->reason,
            "expected \"What is the Left Boundary Value\", found \"What is the Left Boundary Valu\"");
}

// Captures by the real script(1): Ctrl-C shows as ^C and ends the program;
// a ^ and a C typed show the same, and the program goes on with them.
TEST(Reader, CaretCIsCtrlCOnlyWhereTheProgramPrintsNoMore) {
  const RunModel typed = read(testing::read_file(LAPLACE_VIEW_TEST_DATA "/typed-caret-c.txt"));
  ASSERT_FALSE(typed.error) << typed.error->line << ": " << typed.error->reason;
  ASSERT_EQ(typed.questions.size(), 3u);
  ASSERT_TRUE(typed.questions[2].answer);
  EXPECT_TRUE(typed.questions[2].answer->refused);
  EXPECT_EQ(typed.questions[2].answer->typed, std::vector<std::string>{"^C"});
  EXPECT_EQ(typed.ending.kind, EndingKind::report);
  ASSERT_TRUE(typed.ending.report);
  EXPECT_EQ(typed.ending.report->heading, "run-time error F6101: READ(CON)");

  const RunModel stopped = read(testing::read_file(LAPLACE_VIEW_TEST_DATA "/ctrl-c.txt"));
  ASSERT_FALSE(stopped.error) << stopped.error->line << ": " << stopped.error->reason;
  ASSERT_EQ(stopped.questions.size(), 3u);
  EXPECT_FALSE(stopped.questions[2].answer);
  EXPECT_EQ(stopped.ending.kind, EndingKind::stopped);
  EXPECT_EQ(stopped.ending.at, EndingAt::question);
  EXPECT_FALSE(stopped.ending.report);

  // After the spacings on their line, which the program reads and leaves
  // the rest of: a whole run follows.
  const std::string answers = "0.5 0.5 ^C\n0\n0\n0\n2\nY\nY\n2\nD\n";
  const std::string captured = testing::run_laplace_at_terminal(answers);
  ASSERT_NE(captured.find("\n0.5 0.5 ^C\r\n"), std::string::npos) << captured;
  const RunModel m = read(captured);
  ASSERT_FALSE(m.error) << m.error->line << ": " << m.error->reason;
  ASSERT_TRUE(m.questions[0].answer);
  EXPECT_EQ(m.questions[0].answer->typed, std::vector<std::string>{"0.5 0.5 ^C"});
  EXPECT_EQ(m.ending.kind, EndingKind::normal);
  ASSERT_EQ(m.passes.size(), 1u);
  EXPECT_EQ(m.passes[0].settings.dx, 0.5);
  EXPECT_EQ(m.passes[0].last_layer, 2);
}

TEST(Reader, AnswerReadOverMoreLinesThanATerminalHolds) {
  // After "(" the program reads line after line up to the ")" that closes
  // it, then refuses the answer: it reads every line as it is typed, 6 KB
  // in all, more than a terminal keeps unread.
  std::string answers = "1 1\n0\n0\n(Y\n";
  for (int k = 0; k < 60; ++k) answers += std::string(99, 'a') + "\n";
  answers += ")\n";
  const std::string captured = testing::run_laplace_at_terminal(answers);
  const RunModel m = read(captured);
  ASSERT_FALSE(m.error) << m.error->line << ": " << m.error->reason;
  ASSERT_EQ(m.questions.size(), 4u);
  ASSERT_TRUE(m.questions[3].answer);
  EXPECT_TRUE(m.questions[3].answer->refused);
  EXPECT_EQ(m.questions[3].answer->typed.size(), 62u);  // "(Y", the 60 lines and ")"
  ASSERT_TRUE(m.ending.report);
  EXPECT_EQ(m.ending.report->heading, "run-time error F6504: READ(CON)");
}

TEST(Reader, EchoedAnswerOverTwoLinesIsReadWhole) {
  // At a terminal the spacings typed on two lines: the program reads the
  // second line in the same statement, and so does the reader. The capture
  // is the one of both on one line with the echo split as the terminal
  // shows it: the program prints nothing between the two lines.
  std::string captured = testing::run_laplace_at_terminal("0.5 0.25\n0\n0\n0\n100\nY\nY\n2\nD\n");
  const std::size_t echo = captured.find("\n0.5 0.25\r\n");
  ASSERT_NE(echo, std::string::npos) << captured;
  captured.replace(echo, 11, "\n0.5\r\n0.25\r\n");
  const RunModel m = read(captured);
  ASSERT_FALSE(m.error) << m.error->line << ": " << m.error->reason;
  ASSERT_EQ(m.passes.size(), 1u);
  EXPECT_EQ(m.passes[0].settings.dx, 0.5);
  EXPECT_EQ(m.passes[0].settings.dy, 0.25);
  EXPECT_EQ(m.passes[0].settings.lower, 0);
  ASSERT_TRUE(m.questions[0].answer);
  EXPECT_EQ(m.questions[0].answer->typed, (std::vector<std::string>{"0.5", "0.25"}));
}

TEST(Reader, AnswersReadAsTheProgramReadsThem) {
  // One run, its answers typed in the free forms the program accepts:
  // commas, a repeat count, a slash, the spacings over two lines, an empty
  // value that keeps the variable (dy stays 0 from the start... so repeat it).
  const std::string transcript = run_laplace("2 2\n0\n0\n0\n100\nY\nY\n3\nD\n");
  struct Case {
    const char* name;
    std::string answers;
    long count_line;
  };
  const std::vector<Case> cases = {
      {"plain", "2 2\n0\n0\n0\n100\nY\nY\n3\nD\n", 8},
      {"comma", "2,2\n0\n0\n0\n100\nY\nY\n3\nD\n", 8},
      {"repeat count", "2*2\n0\n0\n0\n100\nY\nY\n3\nD\n", 8},
      {"over two lines", "2\n2\n0\n0\n0\n100\nY\nY\n3\nD\n", 9},
      {"slash and text after it", "2 2 / dx and dy\n0\n0\n0\n100\nYes\nY\n3 layers\nD\n", 8},
      {"exponent form", "2E0 0.2E1\n0\n0\n0\n+100\nY\nY\n3\nD\n", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RunModel m = read(transcript, c.answers);
    ASSERT_FALSE(m.error) << m.error->line << ": " << m.error->reason;
    ASSERT_EQ(m.passes.size(), 1u);
    const Settings& s = m.passes[0].settings;
    EXPECT_EQ(s.dx, 2.0);
    EXPECT_EQ(s.dy, 2.0);
    EXPECT_EQ(s.upper, 100);
    EXPECT_EQ(s.count, 3);
    const Question& count = m.questions[static_cast<std::size_t>(m.passes[0].question)];
    ASSERT_TRUE(count.answer);
    EXPECT_EQ(count.answer->first_line, c.count_line);
  }
}

TEST(Reader, AnswersThatDoNotFitNameTheirLine) {
  const std::string transcript = run_laplace("1 1\n0\n0\n0\n100\nY\nY\n3\nA\n2 2\nD\n");
  struct Case {
    const char* name;
    std::string answers;
    long line;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"another menu choice", "1 1\n0\n0\n0\n100\nY\nY\n3\nB\n2\nD\n", 9, "does not fit the transcript"},
      {"another count", "1 1\n0\n0\n0\n100\nY\nY\n4\nA\n2 2\nD\n", 8, "the number of iterations 4 does not fit pass 1"},
      {"a no where the run goes on", "1 1\n0\n0\n0\n100\nN\n", 6, "does not fit the transcript"},
      // Named where the answers end (the last line), and at the refused line.
      {"the answers end early", "1 1\n0\n0\n", 3, "the program refuses this answer to the left boundary value"},
      {"the answers end early, no last LF", "1 1\n0\n0", 3, "the program refuses this answer to the left boundary value"},
      {"an answer the program refuses", "1 1\n0\nzero\n0\n100\nY\nY\n3\nA\n2 2\nD\n", 3, "refuses"},
      {"a refused answer over two lines", "1\nx\n0\n0\n100\nY\nY\n3\nA\n2 2\nD\n", 2, "refuses"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RunModel m = read(transcript, c.answers);
    ASSERT_TRUE(m.error);
    EXPECT_TRUE(m.error->in_answers);
    EXPECT_EQ(m.error->line, c.line) << m.error->reason;
    EXPECT_NE(m.error->reason.find(c.reason), std::string::npos) << m.error->reason;
  }
}

TEST(Reader, MalformedTranscriptsNameTheLineAndTheReason) {
  for (const testing::Malformed& c : testing::malformed_transcripts()) {
    SCOPED_TRACE(c.name);
    const RunModel m = read(c.text);
    ASSERT_TRUE(m.error);
    EXPECT_FALSE(m.error->in_answers);
    EXPECT_EQ(m.error->line, c.line) << m.error->reason;
    EXPECT_NE(m.error->reason.find(c.reason), std::string::npos) << m.error->reason;
  }
}

TEST(Reader, DamagedTranscriptsAreRefusedWithALineOrReadWhole) {
  // Every 5th byte of a short run and of its terminal capture, in turn,
  // changed to a digit, a blank, a letter, a LF or a byte that is not text:
  // each reading either names a line and a reason or holds every point of
  // the layers it shows (under the sanitizers: and reads nothing amiss).
  const std::string answers = "1 1\n0\n0\n0\n100\nY\nY\n3\nD\n";
  for (const std::string& whole : {run_laplace(answers), testing::run_laplace_at_terminal(answers)}) {
    const RunModel full = read(whole);
    ASSERT_FALSE(full.error);
    for (std::size_t at = 0; at < whole.size(); at += 5) {
      std::string damaged = whole;
      damaged[at] = "7 Q\n\x01"[at % 5 == 0 ? (at / 5) % 5 : 0];
      const RunModel m = read(damaged);
      if (m.error) {
        EXPECT_GE(m.error->line, 1);
        EXPECT_FALSE(m.error->reason.empty());
        continue;
      }
      for (const Pass& p : m.passes)
        for (const Frame& f : p.frames)
          for (std::size_t q = 0; q < static_cast<std::size_t>(f.points); ++q)
            EXPECT_TRUE(f.interior[q].shown()) << "byte " << at;
    }
  }
  const RunModel endless = read(std::string(70000, 'x'));
  ASSERT_TRUE(endless.error);
  EXPECT_NE(endless.error->reason.find("a line of more than 65536 bytes"), std::string::npos);
}

TEST(Reader, LongPassIsThinnedButEveryChangePlottedWithinBounds) {
  const std::string transcript = run_laplace("1 1\n0\n0\n0\n100\nY\nY\n5000\nD\n");
  std::int64_t layers = 0;
  RunReader reader({100, "run.txt"});
  reader.on_layer([&layers](const Pass&, std::int64_t layer, const Interior&) { layers = std::max(layers, layer); });
  reader.feed(transcript);
  reader.end();
  const RunModel m = reader.model();
  ASSERT_FALSE(m.error);
  EXPECT_EQ(layers, 5000);  // the sink sees every layer
  const Pass& p = m.passes.at(0);
  EXPECT_EQ(p.change_count, 4999);
  EXPECT_LE(p.frames.size(), 100u);
  EXPECT_EQ(p.frames.front().layer, 1);
  EXPECT_EQ(p.frames.back().layer, 5000);
  for (std::size_t k = 1; k + 1 < p.frames.size(); ++k) EXPECT_EQ((p.frames[k].layer - 1) % p.stride, 0);
  EXPECT_TRUE(p.plot_thinned);
  EXPECT_LE(p.plot.size(), EXACT_CHANGES + 2 * MAX_STRETCHES);
  EXPECT_EQ(p.plot.front().layer, 2);
  EXPECT_EQ(p.plot.back().layer, 5000);
  for (std::size_t k = 1; k < p.plot.size(); ++k) EXPECT_LT(p.plot[k - 1].layer, p.plot[k].layer);
}

}  // namespace
}  // namespace laplace::view
