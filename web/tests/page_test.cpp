// laplace.html in headless Chromium, driven over the DevTools protocol by
// drive_page.js: a session typed answer by answer must show the native
// build's bytes in the console pane and its last layer in the grid, at a
// wide and at a narrow window and on a phone; the page's three downloads
// must be the bytes that laplace-view writes for the same console, and
// laplace-view's page of that console must draw the same flow; laplace-view's
// own page must download its --csv, --json and --svg; a run of 10,000
// layers must leave the page answering, holding no more at its end than a
// fifth of the way; both pages must work from the keyboard, pass axe-core,
// fit a phone and print.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>
#include <regex>
#include <string>
#include <vector>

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

Outcome drive(const std::string& mode, const ScratchDir& dir, int width, const std::string& screenshot = "",
              const std::string& folder = "", const std::string& page = LAPLACE_WEB_PAGE) {
  const bool view = mode == "view";
  std::vector<std::string> command = {tool("node"), std::string(LAPLACE_WEB_TESTS_DIR) + "/drive_page.js", mode,
                                      page, view ? "-" : dir.file("answers.txt"),
                                      view ? "-" : dir.file("transcript.txt"), std::to_string(width)};
  if (!screenshot.empty() || !folder.empty()) command.push_back(screenshot.empty() ? "" : screenshot);
  if (!folder.empty()) command.push_back(folder);
  const Outcome o = run(command);
  std::cout << mode << " at " << width << " px: " << o.out;
  return o;
}

// The files the browser saved in `folder`, by the end of their names.
std::string saved(const std::string& folder, const std::string& ending) {
  std::vector<std::string> found;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name.size() > ending.size() && name.ends_with(ending)) found.push_back(name);
    }
    ::closedir(d);
  }
  EXPECT_EQ(found.size(), 1u) << "files ending in " << ending << " in " << folder;
  return found.empty() ? std::string() : found.front();
}

// laplace-view's output for `transcript` read from standard input, as
// `laplace-view FORMAT -` writes it.
std::string view_output(const std::vector<std::string>& options, const std::string& transcript) {
  std::vector<std::string> command = {view_program()};
  command.insert(command.end(), options.begin(), options.end());
  command.push_back("-");
  const Outcome o = run(command, transcript);
  EXPECT_EQ(o.status, 0) << o.err;
  return o.out;
}

class Page : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::access(CHROMIUM, X_OK), 0) << CHROMIUM << " is not installed (scripts/packages-viewer.txt lists it)";
  }
};

TEST_F(Page, ATypedSessionShowsTheNativeBytesAndTheLastLayerAtEveryWidth) {
  // The first sweeps, new spacings (A), a new count (B) and a new set-up (C).
  const std::string answers =
      "1 1\n0\n0\n0\n100\nY\nY\n3\nA\n0.5 0.25\nB\n5\nC\n0.1 0.3\n16777217\n-5\n7\n100\nY\ny\n40\nD\n";
  ScratchDir dir;
  write_file(dir.file("answers.txt"), answers);
  write_file(dir.file("transcript.txt"), native_at_terminal(answers));
  const std::string folder = dir.file("saved");
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  for (const int width : {1400, 800, 390}) {
    SCOPED_TRACE(std::to_string(width) + " px");
    const Outcome o = drive("type", dir, width, width == 1400 ? LAPLACE_WEB_SCREENSHOT : "", width == 1400 ? folder : "");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.out.find("\"state\":\"ended\",\"status\":\"0\""), std::string::npos) << o.out;
  }
  const std::string png = read_file(LAPLACE_WEB_SCREENSHOT);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");

  // The downloads are laplace-view's bytes for the console as a terminal
  // shows it; the SVG shows the result, layer 40 of pass 4, with the flow
  // that the page's switches (both on) draw over it.
  const std::string console = read_file(folder + "/console.txt");
  ASSERT_NE(console.find("\r\n0.1 0.3\r\n"), std::string::npos) << "the console holds the echo of each answer";
  EXPECT_EQ(read_file(folder + "/" + saved(folder, ".json")), view_output({"--json"}, console));
  EXPECT_EQ(read_file(folder + "/" + saved(folder, ".csv")), view_output({"--csv"}, console));
  const std::string svg = saved(folder, ".svg");
  EXPECT_EQ(svg, "laplace-run-pass4-layer40.svg");
  EXPECT_EQ(read_file(folder + "/" + svg), view_output({"--svg", "--arrows", "--contours"}, console));
  EXPECT_EQ(read_file(folder + "/" + svg), view_output({"--svg", "--pass=4", "--layer=40", "--arrows", "--contours"}, console));

  // laplace-view's page of the same console (a terminal capture: the
  // answers are read from its echo) draws the same flow over the result,
  // says the same of it, and explains a point the same way.
  write_file(dir.file("console.txt"), console);
  const Outcome made = run({view_program(), dir.file("console.txt"), dir.file("console.html")});
  ASSERT_EQ(made.status, 0) << made.err;
  const std::string view_folder = dir.file("view");
  ASSERT_EQ(::mkdir(view_folder.c_str(), 0700), 0);
  const Outcome view = drive("view", dir, 1400, "", view_folder, dir.file("console.html"));
  EXPECT_EQ(view.status, 0) << view.err;
  const std::string flow = read_file(folder + "/flow.txt");
  EXPECT_NE(flow.find("\narrow "), std::string::npos) << flow;
  EXPECT_NE(flow.find("\ncontour "), std::string::npos) << flow;
  EXPECT_NE(flow.find("\npoint Column 4, row 3, layer 40: 1189328.000000 An update"), std::string::npos) << flow;
  EXPECT_EQ(read_file(view_folder + "/flow.txt"), flow);

  // The page's key and the SVG's give the arrows' time and the fastest
  // speed in the same words' numbers.
  const std::string picture = read_file(folder + "/" + svg);
  std::smatch page_time, svg_time, page_speed, svg_speed;
  ASSERT_TRUE(std::regex_search(flow, page_time, std::regex("the time T = ([^,]+),"))) << flow;
  ASSERT_TRUE(std::regex_search(picture, svg_time, std::regex("the time T = ([^,]+),")));
  EXPECT_EQ(page_time[1], svg_time[1]);
  ASSERT_TRUE(std::regex_search(flow, page_speed, std::regex("at a speed of ([^,]+),"))) << flow;
  ASSERT_TRUE(std::regex_search(picture, svg_speed, std::regex("the fastest speed is ([^<]+)\\.<")));
  EXPECT_EQ(page_speed[1], svg_speed[1]);
}

TEST_F(Page, LaplaceViewsPageDownloadsItsCsvJsonAndSvg) {
  // The downloads are the bytes of laplace-view --csv, --json and --svg of
  // the same transcript and answers; the SVG, of the result, draws the flow
  // that the page's switches show: --svg with --arrows for the arrows'
  // switch and --contours for the lines' (both on as the page opens).
  ScratchDir dir;
  const std::string answers = "1 1\n0\n0\n0\n100\nY\nY\n3\nA\n0.5 0.5\nD\n";
  const std::string transcript = laplace::testing::run_program(answers, {}).out;
  write_file(dir.file("run.txt"), transcript);
  write_file(dir.file("answers.txt"), answers);
  const std::string with_answers = "--answers=" + dir.file("answers.txt");
  const Outcome made = run({view_program(), with_answers, dir.file("run.txt"), dir.file("run.html")});
  ASSERT_EQ(made.status, 0) << made.err;
  const std::string folder = dir.file("saved");
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  const Outcome o = drive("view", dir, 1400, "", folder, dir.file("run.html"));
  EXPECT_EQ(o.status, 0) << o.err;
  // It opens at the result: the last layer (3) of the last pass (2).
  EXPECT_NE(o.out.find("\"layer\":3,\"pass\":2"), std::string::npos) << o.out;
  const auto file_output = [&](const std::vector<std::string>& options) {
    std::vector<std::string> command = {view_program()};
    command.insert(command.end(), options.begin(), options.end());
    command.push_back(dir.file("run.txt"));
    const Outcome r = run(command);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  };
  EXPECT_EQ(read_file(folder + "/run.json"), file_output({"--json", with_answers}));
  EXPECT_EQ(read_file(folder + "/run.csv"), file_output({"--csv", with_answers}));
  struct Switches {
    const char* folder;
    std::vector<std::string> options;
  };
  const Switches settings[] = {{"", {"--svg", "--arrows", "--contours"}},
                               {"/arrows", {"--svg", "--arrows"}},
                               {"/contours", {"--svg", "--contours"}},
                               {"/none", {"--svg"}}};
  std::vector<std::string> pictures;
  for (const Switches& s : settings) {
    SCOPED_TRACE(s.options.back());
    std::vector<std::string> options = s.options;
    options.push_back(with_answers);
    pictures.push_back(file_output(options));
    EXPECT_EQ(read_file(folder + s.folder + "/run-pass2-layer3.svg"), pictures.back());
  }
  // Each setting draws a picture of its own.
  for (std::size_t a = 0; a < pictures.size(); ++a)
    for (std::size_t b = a + 1; b < pictures.size(); ++b) EXPECT_NE(pictures[a], pictures[b]) << a << " " << b;
}

// The texts of the program's dialogue, from the header that the program
// prints them from (texts of blanks alone left out: they are in any page).
std::vector<std::string> dialogue_texts() {
  const std::string header = read_file(LAPLACE_DIALOGUE_TEXTS);
  static const std::regex text(R"re(char\s+\w+\[\]\s*=\s*"([^"]*)")re");
  std::vector<std::string> texts;
  for (auto it = std::sregex_iterator(header.begin(), header.end(), text); it != std::sregex_iterator(); ++it)
    if ((*it)[1].str().find_first_not_of(' ') != std::string::npos) texts.push_back((*it)[1]);
  return texts;
}

// `page` without the contents of its data elements (the run model and the
// downloads that laplace-view writes into its page).
std::string without_data(std::string page) {
  for (std::size_t at = 0; (at = page.find("type=\"application/json\"", at)) != std::string::npos;) {
    const std::size_t from = page.find('>', at) + 1;
    page.erase(from, page.find("</script>", from) - from);
    at = from;
  }
  return page;
}

TEST_F(Page, NeitherPageHoldsADialogueTextOfTheProgram) {
  const std::vector<std::string> texts = dialogue_texts();
  ASSERT_GE(texts.size(), 15u);
  ScratchDir dir;
  write_file(dir.file("run.txt"), laplace::testing::run_program("1 1\n0\n0\n0\n100\nY\nY\n3\nD\n", {}).out);
  const Outcome made = run({view_program(), dir.file("run.txt")});
  ASSERT_EQ(made.status, 0) << made.err;
  const std::string pages[] = {read_file(LAPLACE_WEB_PAGE), without_data(made.out)};
  for (const std::string& page : pages) {
    ASSERT_NE(page.find("LaplaceView"), std::string::npos);
    for (const std::string& text : texts) EXPECT_EQ(page.find(text), std::string::npos) << text;
  }
}

// check_page.js on `page` (with `answers` in its address, or none): the
// layer keys, axe-core, a phone's widths and the printed sheets.
Outcome check_page(const std::string& page, const std::string& answers_file, const std::string& folder) {
  const Outcome o = run({tool("node"), std::string(LAPLACE_WEB_TESTS_DIR) + "/check_page.js", page,
                         answers_file.empty() ? "-" : answers_file, LAPLACE_AXE, folder});
  std::cout << page << ": " << o.out;
  return o;
}

TEST_F(Page, BothPagesWorkFromTheKeyboardPassAxeFitAPhoneAndPrintOnOneSheet) {
  // Every kind of pass (the first, after A, after B, a pass of one layer,
  // after C) for the legend and the notes; the widest values (15
  // characters) in every cell.
  struct Case {
    const char* name;
    std::string answers;
  };
  const Case cases[] = {
      {"menu", read_file(std::string(LAPLACE_SESSIONS_DIR) + "/menu-new-spacings-count-and-start-over.txt")},
      {"widest", "1 1\n-9999999\n-9999999\n-9999999\n-9999999\nY\nY\n4\nD\n"}};
  ::mkdir(LAPLACE_WEB_PRINTS, 0755);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    write_file(dir.file("answers.txt"), c.answers);
    write_file(dir.file("run.txt"), laplace::testing::run_program(c.answers, {}).out);
    const std::string view_page = dir.file(std::string(c.name) + "-laplace-view.html");
    const Outcome made = run({view_program(), "--answers=" + dir.file("answers.txt"), dir.file("run.txt"), view_page});
    ASSERT_EQ(made.status, 0) << made.err;
    // laplace.html under a name of its own, so that its sheets have one.
    const std::string web_page = dir.file(std::string(c.name) + "-laplace.html");
    write_file(web_page, read_file(LAPLACE_WEB_PAGE));
    const Outcome view = check_page(view_page, "", LAPLACE_WEB_PRINTS);
    EXPECT_EQ(view.status, 0) << view.err;
    const Outcome web = check_page(web_page, dir.file("answers.txt"), LAPLACE_WEB_PRINTS);
    EXPECT_EQ(web.status, 0) << web.err;
    EXPECT_NE(web.out.find("\"state\":\"ended\""), std::string::npos) << web.out;
  }
}

TEST_F(Page, TenThousandLayersLeaveThePageAnsweringAndHoldingNoMore) {
  // Ten thousand layers are 160,000 lines: the console and the picture must
  // drop or thin what they keep long before a fifth of them.
  const std::string answers = "1 1\n0\n0\n0\n100\nY\nY\n10000\nD\n";
  ScratchDir dir;
  write_file(dir.file("answers.txt"), answers);
  // The head (the set-up's reports) and the tail (the last layer) of the
  // native transcript, cut at line ends.
  laplace::testing::RunOptions piped;
  const std::string out = laplace::testing::run_program(answers, piped).out;
  ASSERT_GT(out.size(), 5'000'000u);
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
