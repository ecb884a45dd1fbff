// The numbers out: CSV rows, the JSON model, the SVG picture, and the steady
// state that laplace-view adds, checked against the transcript itself and
// against an independent solution.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "view_core/model_json.h"
#include "view_core/steady_state.h"
#include "viewer/tests/process.h"

namespace laplace::view::testing {
namespace {

std::string last_field(const std::string& line, char separator) {
  std::string field = line.substr(line.find_last_of(separator) + 1);
  return field;
}

const char* const THREE_PASSES = "1 1\n0\n0\n0\n100\nY\nY\n3\nA\n2 0.5\nB\n6\nD\n";

TEST(Exports, CsvHasFifteenRowsPerLayerAndTheTranscriptsLastValues) {
  ScratchDir dir;
  const std::string transcript = run_laplace(THREE_PASSES);
  write_file(dir.file("run.txt"), transcript);
  const Outcome o = run({view_program(), "--csv", dir.file("run.txt")});
  ASSERT_EQ(o.status, 0) << o.err;
  const std::vector<std::string> rows = lines_of(o.out);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], "pass,layer,column,row,value");
  EXPECT_EQ(o.out.find('\r'), std::string::npos);

  // Rows per (pass, layer): 15 each; passes of 3, 3 and 6 layers.
  std::map<std::string, int> per_layer;
  for (std::size_t k = 1; k < rows.size(); ++k) ++per_layer[rows[k].substr(0, rows[k].find(',', rows[k].find(',') + 1))];
  EXPECT_EQ(per_layer.size(), 3u + 3u + 6u);
  for (const auto& [layer, count] : per_layer) EXPECT_EQ(count, 15) << layer;

  // Every row is one of the transcript's records, in order, under its header:
  // pass, then the layer, column, row and value of a layer record; for
  // layer 1, the column, row and value of the start report's records.
  std::vector<std::string> start, layers;
  int pass = 0;
  long previous = 0;
  for (const std::string& line : lines_of(transcript)) {
    std::istringstream fields(line);
    std::vector<std::string> f;
    for (std::string w; fields >> w;) f.push_back(w);
    if (line.size() == 39 && f.size() == 3 && f[0] != "1" && f[0] != "7" && f[1] != "1" && f[1] != "5")
      start.push_back(f[0] + "," + f[1] + "," + f[2]);
    if (line.size() != 51 || f.size() != 4) continue;
    const long layer = std::stol(f[0]);
    if (layer < previous || previous == 0) ++pass;
    previous = layer;
    layers.push_back(std::to_string(pass) + "," + f[0] + "," + f[1] + "," + f[2] + "," + f[3]);
  }
  ASSERT_EQ(start.size(), 15u);
  std::vector<std::string> csv_layers;
  std::map<std::string, std::vector<std::string>> csv_start;  // by pass
  for (std::size_t k = 1; k < rows.size(); ++k) {
    const std::size_t pass_end = rows[k].find(',');
    if (rows[k].compare(pass_end, 3, ",1,") == 0) csv_start[rows[k].substr(0, pass_end)].push_back(rows[k].substr(pass_end + 3));
    else csv_layers.push_back(rows[k]);
  }
  EXPECT_EQ(csv_layers, layers);
  ASSERT_EQ(csv_start.size(), 3u);
  for (const auto& [p, rows_of_start] : csv_start) EXPECT_EQ(rows_of_start, start) << "pass " << p;

  // The last 15 rows hold the transcript's last 15 layer records, as printed.
  std::vector<std::string> records;
  for (const std::string& line : lines_of(transcript))
    if (line.size() == 51) records.push_back(line);
  ASSERT_GE(records.size(), 15u);
  for (std::size_t k = 0; k < 15; ++k) {
    const std::string& record = records[records.size() - 15 + k];
    std::string value = record.substr(36);
    value.erase(0, value.find_first_not_of(' '));
    const std::string& row = rows[rows.size() - 15 + k];
    EXPECT_EQ(last_field(row, ','), value);
    EXPECT_EQ(row.rfind("3,6,", 0), 0u) << row;
  }

  // --frames thins the CSV as it thins the frames.
  const Outcome thin = run({view_program(), "--csv", "--frames=2", dir.file("run.txt")});
  ASSERT_EQ(thin.status, 0) << thin.err;
  EXPECT_EQ(lines_of(thin.out).size(), 1u + 3 * 2 * 15);
}

// A long text (the SVG of a run of many passes) written as a JSON string in
// pieces gives the bytes of the whole string dumped at once, whatever
// stands where a piece would end: a character of two, three or four bytes,
// a sequence cut short or a stray byte (each replaced by U+FFFD), escapes.
TEST(Exports, LongJsonStringWrittenInPiecesIsTheWholeStringsJson) {
  constexpr std::size_t PIECE = std::size_t{1} << 16;
  const auto whole = [](const std::string& text) {
    std::string out;
    for (const char c : nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)) {
      if (c == '<') out += "\\u003c";
      else if (c == '>') out += "\\u003e";
      else if (c == '&') out += "\\u0026";
      else out += c;
    }
    return out;
  };
  const std::string around[] = {"\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\xe2\x82", "\xff", "\x80\x80",
                                "\"\\<>&\n\x01", "\xc3"};
  for (const std::string& odd : around) {
    for (const std::size_t before : {PIECE - 3, PIECE - 2, PIECE - 1, PIECE, 2 * PIECE - 1}) {
      for (const bool at_end : {false, true}) {
        SCOPED_TRACE(::testing::PrintToString(odd) + " at " + std::to_string(before) + (at_end ? ", last" : ""));
        std::string text(before, 'x');
        text += odd;
        if (!at_end) text += std::string(PIECE, 'y') + odd + "z";
        std::string written;
        std::size_t pieces = 0;
        write_json_string([&](std::string_view piece) { written.append(piece); ++pieces; }, text);
        ASSERT_EQ(written, whole(text));
        EXPECT_TRUE(at_end || pieces > 3) << pieces;  // the quotes and more than one piece between them
      }
    }
  }
}

TEST(Exports, JsonCarriesItsVersionAndTheModel) {
  const Outcome o = run({view_program(), "--json", "-"}, run_laplace(THREE_PASSES));
  ASSERT_EQ(o.status, 0) << o.err;
  ASSERT_EQ(o.out.back(), '\n');
  const auto j = nlohmann::json::parse(o.out);
  EXPECT_EQ(j["format"], "laplace-run-model");
  EXPECT_EQ(j["version"], 3);
  EXPECT_FALSE(j["grid"].contains("maxLayers"));  // the program computes any number of layers
  EXPECT_EQ(j["source"], "");  // standard input has no name
  EXPECT_EQ(j["grid"]["columns"], 7);
  EXPECT_EQ(j["grid"]["rows"], 5);
  EXPECT_EQ(j["grid"]["interior"].size(), 15u);
  EXPECT_EQ(j["passes"].size(), 3u);
  EXPECT_EQ(j["passes"][1]["kind"], "newSpacing");
  EXPECT_EQ(j["passes"][2]["kind"], "newCount");
  EXPECT_EQ(j["passes"][0]["frames"]["texts"][1][0], "12.500000");  // layer 2 at column 2, row 2
  EXPECT_EQ(j["passes"][0]["frames"]["values"][2][7], 28.125);      // layer 3 at column 4, row 3
  EXPECT_EQ(j["passes"][0]["steady"]["computedBy"], "laplace-view");
  EXPECT_EQ(j["ending"]["kind"], "normal");
  EXPECT_EQ(j["ending"]["at"], "menu");
  EXPECT_TRUE(j["error"].is_null());
}

// The grid's steady state against Gauss-Seidel iteration to convergence
// (data/steady_state.py, its output committed beside it).
TEST(Exports, SteadyStateMatchesAnIndependentSolution) {
  std::ifstream in(LAPLACE_VIEW_TEST_DATA "/steady-state.txt");
  ASSERT_TRUE(in);
  int cases = 0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    float dx = 0, dy = 0;
    std::int32_t lower = 0, right = 0, left = 0, upper = 0;
    fields >> dx >> dy >> lower >> right >> left >> upper;
    const SteadyState steady = steady_state(Settings{dx, dy, lower, right, left, upper, {}});
    ASSERT_EQ(steady.status, SteadyStatus::solved);
    for (std::size_t k = 0; k < 15; ++k) {
      double expected = 0;
      fields >> expected;
      EXPECT_NEAR(steady.values[k], expected, 1e-9) << line << " point " << k;
    }
    ++cases;
  }
  EXPECT_EQ(cases, 3);

  // The same for the run: the model's steady state of the 0 0 0 100 grid,
  // and each layer's distance from it shrinking.
  ScratchDir dir;
  write_file(dir.file("answers.txt"), "1 1\n0\n0\n0\n100\nY\nY\n40\nD\n");
  write_file(dir.file("run.txt"), run_laplace(read_file(dir.file("answers.txt"))));
  const Outcome o = run({view_program(), "--json", "--answers", dir.file("answers.txt"), dir.file("run.txt")});
  ASSERT_EQ(o.status, 0) << o.err;
  const auto pass = nlohmann::json::parse(o.out)["passes"][0];
  EXPECT_EQ(pass["steady"]["status"], "solved");
  EXPECT_NEAR(pass["steady"]["values"][7].get<double>(), 37.481590574374081, 1e-9);
  const auto& distances = pass["plot"]["distances"];
  ASSERT_EQ(distances.size(), 39u);
  for (std::size_t k = 1; k < distances.size(); ++k) EXPECT_LT(distances[k].get<double>(), distances[k - 1].get<double>());
  EXPECT_LT(distances.back().get<double>(), 0.5);
}

TEST(Exports, SvgShowsTheChosenLayer) {
  ScratchDir dir;
  const std::string transcript = run_laplace(THREE_PASSES);
  write_file(dir.file("run.txt"), transcript);
  const Outcome last = run({view_program(), "--svg", dir.file("run.txt")});
  ASSERT_EQ(last.status, 0) << last.err;
  EXPECT_EQ(last.out.rfind("<?xml", 0), 0u);
  EXPECT_TRUE(last.out.ends_with("</svg>\n"));
  EXPECT_NE(last.out.find(">Pass 3, layer 6<"), std::string::npos);
  EXPECT_NE(last.out.find(">run.txt<"), std::string::npos);
  EXPECT_NE(last.out.find("computed by laplace-view"), std::string::npos);
  // Layer 2 of pass 1 holds the worked example's 12.5 at column 2, row 2.
  const Outcome chosen = run({view_program(), "--svg", "--pass=1", "--layer=2", dir.file("run.txt")});
  ASSERT_EQ(chosen.status, 0) << chosen.err;
  EXPECT_NE(chosen.out.find("Pass 1, layer 2"), std::string::npos);
  EXPECT_NE(chosen.out.find(">12.500000<"), std::string::npos);
  EXPECT_NE(chosen.out.find(">43.750000<"), std::string::npos);

  for (const auto& args : {std::vector<std::string>{"--pass=4"}, std::vector<std::string>{"--pass=1", "--layer=4"}}) {
    std::vector<std::string> argv = {view_program(), "--svg"};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(dir.file("run.txt"));
    const Outcome o = run(argv);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find("nothing written"), std::string::npos);
  }
}

TEST(Exports, SvgDrawsAPointWithoutFlowAsADot) {
  // The worked example (dx = dy = 1; 0, 0, 0 and 100). Layer 1 holds 25 at
  // every interior point: by hand, u = (25 - 25) / 2 and v = (25 - 25) / 2
  // at (3,3), (4,3) and (5,3), and nowhere else both are 0 (beside an edge
  // one difference meets a 0 or the 100). Those three are dots in the
  // middle of their cells, the other 28 points arrows. Layer 2 has no such
  // point: no dot, and the key does not speak of one.
  ScratchDir dir;
  const std::string answers = "1 1\n0\n0\n0\n100\nY\nY\n3\nD\n";
  write_file(dir.file("run.txt"), run_laplace(answers));
  write_file(dir.file("answers.txt"), answers);
  const auto svg = [&](const char* layer) {
    const Outcome o = run({view_program(), "--svg", "--arrows", "--pass=1", layer, "--answers=" + dir.file("answers.txt"),
                           dir.file("run.txt")});
    EXPECT_EQ(o.status, 0) << o.err;
    return o.out;
  };
  const std::regex dot(R"re(<circle cx="([-\d.]+)" cy="([-\d.]+)" r="3"/>)re");
  const std::regex cell(R"re(<rect x="([-\d.]+)" y="([-\d.]+)" width="(108)" height="([\d.]+)" fill)re");
  const std::regex shafts(R"re(marker-end="url\(#head\)">(.*?)</g>)re");
  const auto count = [](const std::string& text, const std::regex& r) {
    return std::distance(std::sregex_iterator(text.begin(), text.end(), r), std::sregex_iterator());
  };

  const std::string first = svg("--layer=1");
  std::vector<std::pair<double, double>> middles;  // the grid's cells, upper row first
  for (auto it = std::sregex_iterator(first.begin(), first.end(), cell); it != std::sregex_iterator(); ++it)
    middles.push_back({std::stod((*it)[1]) + std::stod((*it)[3]) / 2, std::stod((*it)[2]) + std::stod((*it)[4]) / 2});
  ASSERT_EQ(middles.size(), 35u);
  const auto middle_of = [&](int i, int j) { return middles[static_cast<std::size_t>((5 - j) * 7 + (i - 1))]; };
  std::vector<std::pair<double, double>> dots;
  for (auto it = std::sregex_iterator(first.begin(), first.end(), dot); it != std::sregex_iterator(); ++it)
    dots.push_back({std::stod((*it)[1]), std::stod((*it)[2])});
  ASSERT_EQ(dots.size(), 3u) << first;
  for (int i = 3; i <= 5; ++i) {
    const auto [x, y] = middle_of(i, 3);
    EXPECT_NEAR(dots[static_cast<std::size_t>(i - 3)].first, x, 0.01) << "column " << i;
    EXPECT_NEAR(dots[static_cast<std::size_t>(i - 3)].second, y, 0.01) << "column " << i;
  }
  std::smatch arrows;
  ASSERT_TRUE(std::regex_search(first, arrows, shafts));
  const std::string drawn = arrows[1];
  EXPECT_EQ(count(drawn, std::regex("<path ")), 28);
  EXPECT_NE(first.find("A red dot: no flow at that point"), std::string::npos);

  const std::string second = svg("--layer=2");
  EXPECT_EQ(count(second, dot), 0);
  ASSERT_TRUE(std::regex_search(second, arrows, shafts));
  const std::string all = arrows[1];
  EXPECT_EQ(count(all, std::regex("<path ")), 31);
  EXPECT_EQ(second.find("A red dot"), std::string::npos);
}

}  // namespace
}  // namespace laplace::view::testing
