// The page in a real browser: headless Chromium opens it at the result, at
// a pass and a layer, in a wide and in a narrow window, and the cells it
// shows must hold the transcript's values, all of them inside the window;
// the grid it draws is the one the run model describes. It also takes a
// screenshot for a person to look at.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "view_core/flow.h"
#include "view_core/run_reader.h"
#include "viewer/tests/process.h"

namespace laplace::view::testing {
namespace {

const char* const CHROMIUM = "/usr/bin/chromium";

using Cells = std::map<std::pair<int, int>, std::string>;  // (column, row) -> text

std::vector<std::string> browser_command(const ScratchDir& dir) {
  return {CHROMIUM,
          "--headless",
          "--no-sandbox",
          "--disable-gpu",
          "--disable-quic",
          "--no-first-run",
          "--disable-background-networking",
          "--disable-component-update",
          "--disable-sync",
          "--hide-scrollbars",
          "--user-data-dir=" + dir.file("profile")};
}

// The transcript read the simple way: the 20 boundary records, then the
// layer records grouped by pass (a pass starts again at layer 2).
struct Plain {
  Cells edges;
  std::vector<std::map<int, Cells>> passes;  // layer -> cells
};

Plain read_plainly(const std::string& transcript) {
  Plain p;
  std::istringstream in(transcript);
  std::string line;
  int last_layer = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::vector<std::string> f;
    for (std::string w; fields >> w;) f.push_back(w);
    const bool numeric = !f.empty() && (std::isdigit(static_cast<unsigned char>(f[0][0])) != 0);
    if (!numeric) continue;
    if (f.size() == 3 && p.edges.size() < 20) {
      p.edges[{std::stoi(f[0]), std::stoi(f[1])}] = f[2];
    } else if (f.size() == 4) {
      const int layer = std::stoi(f[0]);
      if (layer < last_layer || p.passes.empty()) p.passes.emplace_back();
      last_layer = layer;
      p.passes.back()[layer][{std::stoi(f[1]), std::stoi(f[2])}] = f[3];
    }
  }
  return p;
}

// The text of every cell. A value stands in a span and may hold a <wbr>,
// where a narrow cell breaks it; the upper left cell also holds the flow's
// drawing. None of these is part of the text.
Cells cells_in(std::string dom) {
  Cells cells;
  const std::size_t svg = dom.find("<svg id=\"flow\"");
  if (svg != std::string::npos) dom.erase(svg, dom.find("</svg>", svg) + 6 - svg);
  for (const std::string tag : {"<wbr>", "<span class=\"value\">", "</span>"})
    for (std::size_t at; (at = dom.find(tag)) != std::string::npos;) dom.erase(at, tag.size());
  static const std::regex cell(R"re(data-col="(\d)" data-row="(\d)"[^>]*>([^<]*)</td>)re");
  for (auto it = std::sregex_iterator(dom.begin(), dom.end(), cell); it != std::sregex_iterator(); ++it)
    cells[{std::stoi((*it)[1]), std::stoi((*it)[2])}] = (*it)[3];
  return cells;
}

class Browser : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::access(CHROMIUM, X_OK), 0) << CHROMIUM << " is not installed (scripts/install-deps.sh installs it)";
  }
};

// Appended to a copy of the page: after the page's own script has drawn it,
// writes where each cell lies and how the window is, for --dump-dom.
const char* const MEASURE = R"(<script>
(function () {
  var out = ['window ' + document.documentElement.clientWidth + ' ' + document.documentElement.scrollWidth];
  document.querySelectorAll('td.cell').forEach(function (td) {
    var r = td.getBoundingClientRect();
    out.push('cell ' + td.getAttribute('data-col') + ' ' + td.getAttribute('data-row') + ' ' +
             Math.floor(r.left) + ' ' + Math.ceil(r.right) + ' ' + getComputedStyle(td).backgroundClip);
  });
  out.push('breaks ' + document.querySelectorAll('#plot .axis-break').length);
  var pre = document.createElement('pre');
  pre.id = 'measured';
  pre.textContent = out.join('\n');
  document.body.appendChild(pre);
})();
</script>
)";

// The page with MEASURE before its end.
std::string measured_page(const std::string& page) {
  const std::size_t end = page.rfind("</body>");
  return page.substr(0, end) + MEASURE + page.substr(end);
}

std::string measured_text(const std::string& dom) {
  const std::size_t start = dom.find("<pre id=\"measured\">");
  if (start == std::string::npos) return {};
  const std::size_t from = start + std::string("<pre id=\"measured\">").size();
  return dom.substr(from, dom.find("</pre>", from) - from);
}

// Every cell of the page's grid, as the page measured it at `width` px,
// inside the window with nothing to scroll sideways; the edge cells' colour
// stops inside their dashed border.
void expect_grid_in_window(const std::string& dom, int width) {
  std::istringstream measured(measured_text(dom));
  std::string kind;
  int window = 0, scroll = 0, cells = 0;
  ASSERT_TRUE(measured >> kind >> window >> scroll && kind == "window") << dom.substr(0, 2000);
  EXPECT_EQ(window, width);
  EXPECT_LE(scroll, window);
  for (int col, row, left, right; measured >> kind && kind == "cell";) {
    std::string clip;
    measured >> col >> row >> left >> right >> clip;
    ++cells;
    EXPECT_GE(left, 0) << col << "," << row;
    EXPECT_LE(right, window) << col << "," << row;
    const bool edge = col == 1 || col == 7 || row == 1 || row == 5;
    EXPECT_EQ(clip, edge ? "padding-box" : "border-box") << col << "," << row;
  }
  EXPECT_EQ(cells, 35);
}

TEST_F(Browser, OpensAtALayerAndShowsTheTranscriptsValues) {
  ScratchDir dir;
  // With its answers, so that the screenshot shows the flow over the grid.
  const std::string answers = "1 1\n0\n0\n0\n100\nY\nY\n3\nA\n0.5 0.5\nD\n";
  const std::string transcript = run_laplace(answers);
  write_file(dir.file("run.txt"), transcript);
  write_file(dir.file("answers.txt"), answers);
  const Outcome made = run({view_program(), "--answers=" + dir.file("answers.txt"), dir.file("run.txt"), dir.file("page.html")});
  ASSERT_EQ(made.status, 0) << made.err;
  const Plain plain = read_plainly(transcript);
  ASSERT_EQ(plain.edges.size(), 20u);
  ASSERT_EQ(plain.passes.size(), 2u);

  struct View {
    int pass;
    int layer;
    bool asked;  // named in the address; else the page opens at the result
  };
  write_file(dir.file("measured.html"), measured_page(read_file(dir.file("page.html"))));
  for (const int width : {1400, 800})
  for (const View v : {View{2, 3, false}, View{1, 3, true}, View{2, 2, true}}) {
    SCOPED_TRACE(std::to_string(width) + " px, pass " + std::to_string(v.pass) + ", layer " + std::to_string(v.layer));
    std::vector<std::string> cmd = browser_command(dir);
    cmd.push_back("--window-size=" + std::to_string(width) + ",900");
    cmd.push_back("--dump-dom");
    cmd.push_back("file://" + dir.file("measured.html") +
                  (v.asked ? "#pass=" + std::to_string(v.pass) + "&layer=" + std::to_string(v.layer) : ""));
    const Outcome o = run(cmd);
    ASSERT_EQ(o.status, 0) << o.err;
    expect_grid_in_window(o.out, width);
    EXPECT_NE(o.out.find("data-pass=\"" + std::to_string(v.pass) + "\" data-layer=\"" + std::to_string(v.layer) + "\""),
              std::string::npos);
    const Cells shown = cells_in(o.out);
    ASSERT_EQ(shown.size(), 35u) << o.out.substr(0, 2000);
    const Cells& interior = plain.passes[static_cast<std::size_t>(v.pass - 1)].at(v.layer);
    ASSERT_EQ(interior.size(), 15u);
    for (const auto& [point, text] : plain.edges) EXPECT_EQ(shown.at(point), text) << point.first << "," << point.second;
    for (const auto& [point, text] : interior) EXPECT_EQ(shown.at(point), text) << point.first << "," << point.second;
  }
  // The worked example's layer 3 at (4,4), as a check on the simple reading.
  EXPECT_EQ(plain.passes[0].at(3).at({4, 4}), "53.125000");

  std::vector<std::string> cmd = browser_command(dir);
  cmd.push_back("--window-size=1400,900");
  cmd.push_back(std::string("--screenshot=") + LAPLACE_VIEW_SCREENSHOT);
  cmd.push_back("file://" + dir.file("page.html") + "#pass=2&layer=3&point=4,4");  // a point explained
  const Outcome shot = run(cmd);
  ASSERT_EQ(shot.status, 0) << shot.err;
  const std::string png = read_file(LAPLACE_VIEW_SCREENSHOT);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_GT(png.size(), 20000u);  // a drawn page, not an empty one
}

// Put ahead of the page's script: gives the page a model of a 9 x 6 grid,
// its interior in the model's order, each value naming its place.
const char* const OTHER_GRID = R"(<script>
(function () {
  var data = document.getElementById('run-data'), m = JSON.parse(data.textContent);
  var columns = 9, rows = 6, interior = [], edges = [];
  for (var j = 1; j <= rows; ++j)
    for (var i = 1; i <= columns; ++i) (i === 1 || i === columns || j === 1 || j === rows ? edges : interior).push([i, j]);
  interior.reverse();
  function whole(tag) {
    var r = { texts: [], values: [] };
    for (var k = 0; k < columns * rows; ++k) { r.texts.push(tag + k); r.values.push(k); }
    return r;
  }
  m.grid = { columns: columns, rows: rows, interior: interior, edges: edges };
  m.lastSetup = whole('s');
  m.passes.forEach(function (p) {
    p.start = whole('e');
    p.frames.texts = p.frames.texts.map(function (f, n) { return interior.map(function (cr, k) { return 'f' + n + '.' + k; }); });
    p.frames.values = p.frames.values.map(function () { return interior.map(function (cr, k) { return k; }); });
    p.frames.points = p.frames.points.map(function () { return interior.length; });
    p.lastLayerPoints = interior.length;
  });
  data.textContent = JSON.stringify(m);
})();
</script>
)";

TEST_F(Browser, TheGridIsTheOneTheModelDescribes) {
  // A grid of another size and point order than the program's: the page
  // draws what the model says, with no grid of its own.
  ScratchDir dir;
  write_file(dir.file("run.txt"), run_laplace("1 1\n0\n0\n0\n100\nY\nY\n3\nD\n"));
  const Outcome made = run({view_program(), dir.file("run.txt"), dir.file("page.html")});
  ASSERT_EQ(made.status, 0) << made.err;
  std::string page = read_file(dir.file("page.html"));
  const std::size_t script = page.rfind("<script>\n");
  ASSERT_NE(script, std::string::npos);
  page.insert(script, OTHER_GRID);
  write_file(dir.file("other.html"), page);
  std::vector<std::string> cmd = browser_command(dir);
  cmd.push_back("--dump-dom");
  cmd.push_back("file://" + dir.file("other.html"));
  const Outcome o = run(cmd);
  ASSERT_EQ(o.status, 0) << o.err;
  const Cells shown = cells_in(o.out);
  ASSERT_EQ(shown.size(), 54u) << o.out.substr(0, 2000);
  // Interior points in reverse reading order: (8,5) first, (2,2) last. The
  // page opens at the result, the third frame (layers 1, 2, 3).
  int k = 0;
  for (int j = 5; j >= 2; --j)
    for (int i = 8; i >= 2; --i) EXPECT_EQ(shown.at({i, j}), "f2." + std::to_string(k++)) << i << "," << j;
  for (int j = 1; j <= 6; ++j) {
    for (int i = 1; i <= 9; ++i) {
      if (i == 1 || i == 9 || j == 1 || j == 6) {
        EXPECT_EQ(shown.at({i, j}), "e" + std::to_string((i - 1) + 9 * (j - 1))) << i << "," << j;
      }
    }
  }
}

TEST_F(Browser, TheWidestNumbersFitANarrowWindow) {
  // Fifteen characters in every cell: -9999999.000000.
  ScratchDir dir;
  const std::string transcript = run_laplace("1 1\n-9999999\n-9999999\n-9999999\n-9999999\nY\nY\n2\nD\n");
  ASSERT_NE(transcript.find("-9999999.000000"), std::string::npos);
  write_file(dir.file("run.txt"), transcript);
  const Outcome made = run({view_program(), dir.file("run.txt"), dir.file("page.html")});
  ASSERT_EQ(made.status, 0) << made.err;
  write_file(dir.file("measured.html"), measured_page(read_file(dir.file("page.html"))));
  for (const int width : {1400, 800}) {
    SCOPED_TRACE(std::to_string(width) + " px");
    std::vector<std::string> cmd = browser_command(dir);
    cmd.push_back("--window-size=" + std::to_string(width) + ",900");
    cmd.push_back("--dump-dom");
    cmd.push_back("file://" + dir.file("measured.html") + "#pass=1&layer=2");
    const Outcome o = run(cmd);
    ASSERT_EQ(o.status, 0) << o.err;
    expect_grid_in_window(o.out, width);
    const Cells cells = cells_in(o.out);
    ASSERT_EQ(cells.size(), 35u) << o.out.substr(0, 2000);
    for (const auto& [point, text] : cells) EXPECT_EQ(text, "-9999999.000000") << point.first;
  }
}

TEST_F(Browser, LogPlotMarksTheBreakAboveItsZeroRow) {
  // 200 layers reach a change of 0 in the printed values, drawn on a zero
  // row below the log scale; a run of 3 layers has no zero row.
  ScratchDir dir;
  struct Case {
    const char* answers;
    const char* breaks;
  };
  for (const Case c : {Case{"1 1\n0\n0\n0\n100\nY\nY\n200\nD\n", "breaks 1"},
                       Case{"1 1\n0\n0\n0\n100\nY\nY\n3\nD\n", "breaks 0"}}) {
    SCOPED_TRACE(c.breaks);
    write_file(dir.file("run.txt"), run_laplace(c.answers));
    const Outcome made = run({view_program(), dir.file("run.txt")});
    ASSERT_EQ(made.status, 0) << made.err;
    write_file(dir.file("page.html"), measured_page(made.out));
    std::vector<std::string> cmd = browser_command(dir);
    cmd.push_back("--dump-dom");
    cmd.push_back("file://" + dir.file("page.html"));
    const Outcome o = run(cmd);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_NE(measured_text(o.out).find(c.breaks), std::string::npos) << measured_text(o.out);
  }
}

// ---- the flow ----------------------------------------------------------------

// What the page drew of the flow, in grid units as its lines keep them
// (data-q, each number as JavaScript writes it: the shortest text that reads
// back as the same double).
struct DrawnFlow {
  std::vector<std::array<double, 4>> arrows;                     // arrows and still points, in order
  std::vector<bool> still;                                       // each drawn as a dot
  std::vector<std::pair<std::string, std::vector<std::array<double, 4>>>> levels;  // "digits e" and its segments
};

std::array<double, 4> quad(const std::string& text) {
  std::array<double, 4> q{};
  std::istringstream in(text);
  for (double& v : q) {
    std::string word;
    in >> word;
    v = std::strtod(word.c_str(), nullptr);
  }
  return q;
}

// Four numbers to the last bit, for a failure's message.
std::string exactly(const std::array<double, 4>& q) {
  std::ostringstream out;
  out.precision(17);
  out << q[0] << " " << q[1] << " " << q[2] << " " << q[3];
  return out.str();
}

DrawnFlow drawn_flow(const std::string& dom) {
  DrawnFlow d;
  const std::size_t from = dom.find("<svg id=\"flow\""), to = dom.find("</svg>", from);
  if (from == std::string::npos || to == std::string::npos) return d;
  const std::string svg = dom.substr(from, to - from);
  static const std::regex item(
      R"re(<g class="level" data-digits="(-?\d+)" data-exponent="(-?\d+)">|class="(contour|arrow|still)"[^>]*data-q="([^"]*)")re");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), item); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    if (m[1].matched) d.levels.push_back({m[1].str() + " " + m[2].str(), {}});
    else if (m[3] == "contour" && !d.levels.empty()) d.levels.back().second.push_back(quad(m[4]));
    else if (m[3] != "contour") {
      d.arrows.push_back(quad(m[4]));
      d.still.push_back(m[3] == "still");
    }
  }
  return d;
}

TEST_F(Browser, TheFlowDrawnIsLaplaceViewsGeometryToTheBit) {
  // The page computes the arrows and the equipotential lines in JavaScript
  // from the model's values and velocities; laplace-view's own functions
  // (view_core/flow.h) compute them in C++. Both must give the same
  // doubles: the same operations in the same order. A point without flow
  // is a dot in both (view_core/tests/exports_test.cpp for the SVG), and
  // the key says so where there is one.
  struct Case {
    const char* name;
    const char* answers;
    bool with_answers;
  };
  const Case cases[] = {
      {"the worked example", "1 1\n0\n0\n0\n100\nY\nY\n6\nD\n", true},
      {"negative and unequal spacings", "-0.3 2.5\n3\n-20\n7\n1000\nY\nY\n9\nD\n", true},
      {"a small range of values", "1 1\n1000\n1001\n999\n1002\nY\nY\n4\nD\n", true},
      {"no answers: lines but no arrows", "1 1\n0\n0\n0\n100\nY\nY\n6\nD\n", false},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string transcript = run_laplace(c.answers);
    write_file(dir.file("run.txt"), transcript);
    write_file(dir.file("answers.txt"), c.answers);
    std::vector<std::string> make = {view_program()};
    if (c.with_answers) make.push_back("--answers=" + dir.file("answers.txt"));
    make.insert(make.end(), {dir.file("run.txt"), dir.file("page.html")});
    const Outcome made = run(make);
    ASSERT_EQ(made.status, 0) << made.err;

    RunReader reader({2000, "run.txt"});
    if (c.with_answers) reader.answers_file(c.answers);
    reader.feed(transcript);
    reader.end();
    const RunModel model = reader.model();
    ASSERT_EQ(model.passes.size(), 1u);
    const Pass& pass = model.passes.front();
    for (const Frame& frame : {pass.frames.front(), pass.frames[2], pass.frames.back()}) {
      SCOPED_TRACE("layer " + std::to_string(frame.layer));
      std::vector<std::string> cmd = browser_command(dir);
      cmd.push_back("--dump-dom");
      cmd.push_back("file://" + dir.file("page.html") + "#pass=1&layer=" + std::to_string(frame.layer));
      const Outcome o = run(cmd);
      ASSERT_EQ(o.status, 0) << o.err;
      const DrawnFlow drawn = drawn_flow(o.out);

      const auto layer = layer_values(pass, frame);
      const FlowSpacings spacings = flow_spacings(pass.settings);
      const ArrowField field = arrows(velocities(layer, spacings), spacings);
      ASSERT_EQ(drawn.arrows.size(), field.arrows.size());
      EXPECT_EQ(field.arrows.empty(), !c.with_answers);
      bool any_still = false;
      for (std::size_t k = 0; k < field.arrows.size(); ++k) {
        const Arrow& a = field.arrows[k];
        const std::array<double, 4> want{a.x1, a.y1, a.x2, a.y2};
        EXPECT_EQ(drawn.arrows[k], want) << "arrow at " << a.column << "," << a.row << ": drawn " << exactly(drawn.arrows[k])
                                         << ", computed " << exactly(want);
        EXPECT_EQ(drawn.still[k], a.still()) << "at " << a.column << "," << a.row;
        any_still = any_still || a.still();
      }
      const std::size_t key = o.out.find("<div id=\"flow-key\"");
      ASSERT_NE(key, std::string::npos);
      const std::string said = o.out.substr(key, o.out.find("</div>", key) - key);
      EXPECT_EQ(said.find("A red dot: no flow at that point") != std::string::npos, any_still) << said;
      const Contours lines = contours(layer);
      ASSERT_EQ(drawn.levels.size(), lines.lines.size());
      EXPECT_FALSE(lines.lines.empty());
      for (std::size_t k = 0; k < lines.lines.size(); ++k) {
        const ContourLine& line = lines.lines[k];
        EXPECT_EQ(drawn.levels[k].first, std::to_string(line.level.digits) + " " + std::to_string(line.level.exponent));
        ASSERT_EQ(drawn.levels[k].second.size(), line.segments.size()) << line.level.value;
        for (std::size_t n = 0; n < line.segments.size(); ++n) {
          const Segment& q = line.segments[n];
          const std::array<double, 4> want{q.x1, q.y1, q.x2, q.y2};
          EXPECT_EQ(drawn.levels[k].second[n], want) << "level " << line.level.value << ": drawn "
                                                     << exactly(drawn.levels[k].second[n]) << ", computed " << exactly(want);
        }
      }
    }
  }
}

// ---- how a value came about ------------------------------------------------------

// The numbers of the point's panel, by the name of the step each stands for
// (the first of a name that stands twice), and the panel's text.
struct Panel {
  std::map<std::string, std::string> steps;
  std::string text;
};

Panel panel_in(const std::string& dom) {
  Panel panel;
  const std::size_t from = dom.find("<section id=\"point\""), to = dom.find("</section>", from);
  if (from == std::string::npos || to == std::string::npos) return panel;
  const std::string html = dom.substr(from, to - from);
  static const std::regex number(R"re(data-step="(\w+)">([^<]*)<)re");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), number); it != std::sregex_iterator(); ++it)
    panel.steps.insert({(*it)[1], (*it)[2]});
  panel.text = std::regex_replace(std::regex_replace(html, std::regex("<[^>]*>"), " "), std::regex("\\s+"), " ");
  return panel;
}

TEST_F(Browser, APointChosenInTheAddressIsExplainedAsComputedByHand) {
  // The worked example, dx = dy = 1, lower, right and left 0, upper 100.
  // Layer 2 at (4,4), by hand from layer 1 (the interior 25, the upper
  // edge 100): right 25 + left 25 = 50, over dx^2 = 1: 50; up 100 + down
  // 25 = 125, over dy^2 = 1: 125; r = 175; the coefficient
  // (1 x 1) / (2 + 2) = 0.25; 175 x 0.25 = 43.75, printed 43.750000.
  ScratchDir dir;
  const std::string answers = "1 1\n0\n0\n0\n100\nY\nY\n3\nD\n";
  write_file(dir.file("run.txt"), run_laplace(answers));
  write_file(dir.file("answers.txt"), answers);
  struct Case {
    const char* address;
    bool with_answers;
    std::map<std::string, std::string> steps;
    const char* says;
  };
  const Case cases[] = {
      {"#pass=1&layer=2&point=4,4", true,
       {{"right", "25.0000000"}, {"left", "25.0000000"}, {"up", "100.000000"}, {"down", "25.0000000"},
        {"sx", "50"}, {"dxSquared", "1"}, {"quotientX", "50"}, {"termX", "50.0000000"}, {"sy", "125"},
        {"dySquared", "1"}, {"termY", "125"}, {"termYStored", "125.000000"}, {"r", "175"},
        {"coefficient", "0.250000000"}, {"product", "43.75"}, {"value", "43.7500000"},
        {"a", "2"}, {"b", "2"}, {"d", "4"}, {"p", "1"}, {"quotient", "0.25"}},
       "Column 4, row 4, layer 2: 43.750000 An update: the program computed it from layer 1"},
      {"#pass=1&layer=3&point=4,5", true, {{"value", "100.000000"}},
       "An edge: the set-up stored the upper boundary value, 100, as the 32-bit real 100.000000"},
      {"#pass=1&layer=1&point=3,2", true, {{"value", "25.0000000"}}, "Layer 1: the start value"},
      {"#pass=1&layer=2&point=4,4", false, {}, "How it came about is not known"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.address) + (c.with_answers ? "" : " without answers"));
    std::vector<std::string> make = {view_program()};
    if (c.with_answers) make.push_back("--answers=" + dir.file("answers.txt"));
    make.insert(make.end(), {dir.file("run.txt"), dir.file("page.html")});
    const Outcome made = run(make);
    ASSERT_EQ(made.status, 0) << made.err;
    std::vector<std::string> cmd = browser_command(dir);
    cmd.push_back("--dump-dom");
    cmd.push_back("file://" + dir.file("page.html") + c.address);
    const Outcome o = run(cmd);
    ASSERT_EQ(o.status, 0) << o.err;
    const Panel panel = panel_in(o.out);
    EXPECT_NE(panel.text.find(c.says), std::string::npos) << panel.text;
    for (const auto& [name, text] : c.steps) {
      const auto at = panel.steps.find(name);
      ASSERT_NE(at, panel.steps.end()) << name << " in " << panel.text;
      EXPECT_EQ(at->second, text) << name;
    }
    if (c.steps.count("up") != 0) {
      EXPECT_NE(panel.text.find("up (4, 5) edge, layer 1"), std::string::npos) << panel.text;
      EXPECT_NE(panel.text.find("down (4, 3) layer 1"), std::string::npos) << panel.text;
    }
  }
}

// A page of three passes of 2,500 layers, each keeping 1,251 of them (layer 1,
// every second and the last), explains 2,000 kept layers, the latest first:
// all of pass 3, and of pass 2 the last 749, from layer 1,005. A point of
// an earlier layer says it is left out and names the command that explains
// it; its edges and layer 1 are still explained.
TEST_F(Browser, APageOfManyPassesSaysWhichLayersItLeavesOut) {
  ScratchDir dir;
  const std::string answers = "1 1\n0\n0\n0\n100\nY\nY\n2500\nB\n2500\nB\n2500\nD\n";
  const std::string transcript = run_laplace(answers);
  write_file(dir.file("run.txt"), transcript);
  write_file(dir.file("answers.txt"), answers);
  const Outcome made = run({view_program(), "--answers=" + dir.file("answers.txt"), dir.file("run.txt"), dir.file("page.html")});
  ASSERT_EQ(made.status, 0) << made.err;
  const Plain plain = read_plainly(transcript);
  ASSERT_EQ(plain.passes.size(), 3u);
  const std::string left_out = "How it came about is left out of this page";
  const std::string command = "laplace-view --explanations --answers=ANSWERS TRANSCRIPT";
  struct Case {
    int pass;
    int layer;
    int column, row;
    bool explained;
    const char* says;
  };
  const Case cases[] = {
      {2, 1005, 4, 4, true, "An update: the program computed it from layer 1,004"},
      {2, 1003, 4, 4, false, "the page explains the last 2,000 layers it keeps of the run"},
      {1, 2500, 3, 3, false, "the page explains the last 2,000 layers it keeps of the run"},
      {3, 3, 2, 2, true, "An update: the program computed it from layer 2"},
      {1, 1, 3, 2, true, "Layer 1: the start value"},
      {1, 2500, 4, 5, true, "An edge: the set-up stored the upper boundary value, 100"},
  };
  for (const Case& c : cases) {
    const std::string address = "#pass=" + std::to_string(c.pass) + "&layer=" + std::to_string(c.layer) +
                                "&point=" + std::to_string(c.column) + "," + std::to_string(c.row);
    SCOPED_TRACE(address);
    std::vector<std::string> cmd = browser_command(dir);
    cmd.push_back("--dump-dom");
    cmd.push_back("file://" + dir.file("page.html") + address);
    const Outcome o = run(cmd);
    ASSERT_EQ(o.status, 0) << o.err;
    const Panel panel = panel_in(o.out);
    EXPECT_NE(panel.text.find(c.says), std::string::npos) << panel.text;
    EXPECT_EQ(panel.text.find(left_out) == std::string::npos, c.explained) << panel.text;
    EXPECT_EQ(panel.text.find(command) == std::string::npos, c.explained) << panel.text;
    EXPECT_EQ(panel.steps.count("value") != 0, c.explained) << panel.text;
    if (c.layer > 1 && c.row > 1 && c.row < 5) {
      // The record as printed heads the panel, explained or not.
      const std::string printed = plain.passes[static_cast<std::size_t>(c.pass - 1)].at(c.layer).at({c.column, c.row});
      EXPECT_NE(panel.text.find(": " + printed), std::string::npos) << panel.text;
    }
  }
}

}  // namespace
}  // namespace laplace::view::testing
