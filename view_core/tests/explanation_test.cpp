// How a value came about: every value every scripted session prints, edited
// as the program edits it, must be the result of its explanation; the steps
// must show the roundings that decide the digits; a deep or thinned-out
// layer is explained as well as a kept one; what the run did not print, or
// printed without its answers, is not explained.
#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "numbers/real_editing.h"
#include "view_core/explanation.h"
#include "view_core/run_reader.h"
#include "viewer/tests/process.h"
#include "web/api/run_reader_c.h"

namespace laplace::view {
namespace {

using Json = nlohmann::json;
using testing::lines_of;

std::string edited(double value) {
  const numbers::EditedReal e = numbers::edit_real(std::bit_cast<std::uint32_t>(static_cast<float>(value)));
  return std::string(e.chars.data(), static_cast<std::size_t>(e.length));
}

// The explanation as JSON; null where the run did not print the point.
Json explain(const Pass& pass, std::int64_t layer, int i, int j, std::optional<PassReplay>& replay) {
  const std::string text = explanation(pass, layer, i, j, replay);
  return text.empty() ? Json(nullptr) : Json::parse(text);
}

RunModel read(const std::string& transcript, const std::string& answers, std::size_t frames = 2000) {
  RunReader reader({frames, "run.txt"});
  reader.answers_file(answers);
  reader.feed(transcript);
  reader.end();
  return reader.model();
}

// A layer record: layer, column, row, the value as printed.
struct Record {
  std::int64_t layer;
  int column, row;
  std::string text;
};

// The layer records among the transcript's lines first to last (counted from 1).
std::vector<Record> records(const std::vector<std::string>& lines, long first, long last) {
  std::vector<Record> out;
  for (long n = first; n <= last && n <= static_cast<long>(lines.size()); ++n) {
    std::istringstream fields(lines[static_cast<std::size_t>(n - 1)]);
    std::vector<std::string> f;
    for (std::string w; fields >> w;) f.push_back(w);
    const auto whole = [](const std::string& w) { return w.find_first_not_of("0123456789") == std::string::npos; };
    if (f.size() == 4 && whole(f[0]) && whole(f[1]) && whole(f[2]))
      out.push_back({std::stoll(f[0]), std::stoi(f[1]), std::stoi(f[2]), f[3]});
  }
  return out;
}

struct Session {
  std::string name, answers, transcript;
};

std::vector<Session> sessions() {
  std::vector<Session> out;
  for (const auto& e : std::filesystem::directory_iterator(LAPLACE_SESSIONS_DIR)) {
    if (e.path().extension() != ".txt") continue;
    Session s{e.path().stem().string(), testing::read_file(e.path().string()), ""};
    s.transcript = testing::run({testing::laplace_program()}, s.answers).out;  // a trap's run too
    out.push_back(s);
  }
  return out;
}

// Every layer of every pass kept, so that the explanations hold every value
// the sessions print.
TEST(Explanation, EveryValueOfEveryScriptedSessionIsItsUpdatesResult) {
  long explained = 0;
  for (const Session& s : sessions()) {
    SCOPED_TRACE(s.name);
    const RunModel model = read(s.transcript, s.answers, 1'000'000);
    ASSERT_FALSE(model.error) << model.error->reason;
    const Json doc = Json::parse(explanations_document(model));
    ASSERT_EQ(doc["format"], "laplace-explanations");
    ASSERT_EQ(doc["passes"].size(), model.passes.size());
    const std::vector<std::string> lines = lines_of(s.transcript);
    for (std::size_t p = 0; p < model.passes.size(); ++p) {
      const Pass& pass = model.passes[p];
      const Json& d = doc["passes"][p];
      SCOPED_TRACE("pass " + std::to_string(pass.number));
      std::optional<PassReplay> replay;
      if (!pass_answers(pass.settings)) {
        // A run that ends before its first layer record (a trap at the first
        // point) leaves its pass without settings in the model.
        EXPECT_TRUE(records(lines, pass.first_line, pass.last_line).empty());
        EXPECT_EQ(d["status"], "noAnswers");
        EXPECT_EQ(explain(pass, 1, 3, 3, replay)["status"], "noAnswers");
        continue;
      }
      ASSERT_EQ(d["status"], "known");
      // Layer 1 and the edges: the set-up's values, as its reports print them.
      for (int j = 1; j <= GRID_ROWS; ++j)
        for (int i = 1; i <= GRID_COLUMNS; ++i) {
          const Json e = explain(pass, 1, i, j, replay);
          ASSERT_FALSE(e.is_null()) << i << "," << j;
          EXPECT_EQ(e["kind"], solver::shape::is_edge(i, j) ? "edge" : "start");
          const std::string report = pass.start[static_cast<std::size_t>(grid_index(i, j))].text();
          EXPECT_EQ(edited(e["value"].get<double>()), report);
          EXPECT_EQ(edited(d["start"][static_cast<std::size_t>(grid_index(i, j))].get<double>()), report);
        }
      // Each record against the steps of its layer (layer n is frame n - 1),
      // and the layer before as the records print it.
      std::map<std::pair<std::int64_t, int>, std::string> printed;
      for (const Record& r : records(lines, pass.first_line, pass.last_line)) {
        printed[{r.layer, r.column + 7 * r.row}] = r.text;
        const Json& l = d["layers"][static_cast<std::size_t>(r.layer - 1)];
        ASSERT_EQ(l["layer"], r.layer);
        const auto k = static_cast<std::size_t>((r.column - 2) + 5 * (r.row - 2));
        EXPECT_EQ(edited(l["steps"][k][8].get<double>()), r.text) << "layer " << r.layer << " at " << r.column << "," << r.row;
        const std::string before = r.layer == 2 ? pass.start[static_cast<std::size_t>(grid_index(r.column, r.row))].text()
                                                : printed.at({r.layer - 1, r.column + 7 * r.row});
        EXPECT_EQ(edited(l["previous"][k].get<double>()), before) << "layer " << r.layer;
        ++explained;
      }
    }
  }
  EXPECT_GT(explained, 15 * 3000);  // the sessions' layers, not a few
}

// On demand, a point of any layer, kept or not: the neighbours and steps of
// the document, and the value as the record printed it.
TEST(Explanation, EachPointOnDemandAsTheDocumentHasIt) {
  for (const Session& s : sessions()) {
    SCOPED_TRACE(s.name);
    const RunModel model = read(s.transcript, s.answers, 50);  // thinned: the layer before is not kept
    const Json doc = Json::parse(explanations_document(model));
    for (std::size_t p = 0; p < model.passes.size(); ++p) {
      const Pass& pass = model.passes[p];
      const Json& d = doc["passes"][p];
      ASSERT_EQ(d["layers"].size(), pass.frames.size());
      if (d["status"] != "known") continue;
      std::optional<PassReplay> replay;
      for (std::size_t f = 0; f < pass.frames.size(); ++f) {
        const Frame& frame = pass.frames[f];
        const Json& l = d["layers"][f];
        if (frame.layer == 1) {
          EXPECT_TRUE(l.is_null());
          continue;
        }
        ASSERT_EQ(l["layer"], frame.layer);
        for (std::size_t k = 0; k < INTERIOR_ORDER.size(); ++k) {
          const Json e = explain(pass, frame.layer, INTERIOR_ORDER[k].column, INTERIOR_ORDER[k].row, replay);
          if (k >= static_cast<std::size_t>(frame.points)) {
            EXPECT_TRUE(l["steps"][k].is_null());
            EXPECT_TRUE(e.is_null());
            continue;
          }
          const Json& steps = e["steps"];
          EXPECT_EQ(Json::array({steps["sx"], steps["quotientX"], steps["termX"], steps["sy"], steps["termY"],
                                 steps["termYStored"], steps["r"], steps["product"], steps["value"]}),
                    l["steps"][k])
              << frame.layer;
          for (const Json& n : e["neighbours"]) {
            const int c = n["column"], r = n["row"];
            const Json& held = n["from"] == "edge" ? d["start"][static_cast<std::size_t>(grid_index(c, r))]
                                                   : l["previous"][static_cast<std::size_t>((c - 2) + 5 * (r - 2))];
            EXPECT_EQ(n["value"], held) << frame.layer << " " << c << "," << r;
          }
          EXPECT_EQ(e["printed"], frame.interior[k].text());
          EXPECT_EQ(edited(e["value"].get<double>()), frame.interior[k].text());
        }
      }
    }
  }
}

// Where a rounding decides the digits, the steps show it: the horizontal
// term rounded to 32 bits before it is added, the vertical one not.
TEST(Explanation, StepsShowTheRoundingsThatDecideTheDigits) {
  struct Case {
    const char* answers;
    std::uint32_t coefficient;
    double quotient_x, term_x, term_y;  // at (2,2) of layer 2
    std::uint32_t value;
  };
  for (const Case& c : {
           // The horizontal quotient 2499.99992549... rounds to 2500.0, which
           // makes 12.500000953674316, not 12.5.
           Case{"0.1 0.3\n0\n0\n0\n100\nY\nY\n2\nD\n", 0x3B9374BD, 2499.999925494196, 2500.0, 277.77775570198474,
                0x41480001},
           // The vertical quotient 99.99999701976783 stays a double: 0.25
           // exactly, not 0.2500000298.
           Case{"0.1 0.1\n1\n0\n0\n0\nY\nY\n2\nD\n", 0x3B23D70B, 0.0, 0.0, 99.99999701976783, 0x3E800000},
       }) {
    SCOPED_TRACE(c.answers);
    const RunModel model = read(testing::run_laplace(c.answers), c.answers);
    std::optional<PassReplay> replay;
    const Json e = explain(model.passes[0], 2, 2, 2, replay);
    ASSERT_EQ(e["kind"], "update");
    EXPECT_EQ(std::bit_cast<std::uint32_t>(e["coefficient"]["value"].get<float>()), c.coefficient);
    EXPECT_DOUBLE_EQ(e["steps"]["quotientX"].get<double>(), c.quotient_x);
    EXPECT_EQ(e["steps"]["termX"].get<double>(), c.term_x);
    EXPECT_DOUBLE_EQ(e["steps"]["termY"].get<double>(), c.term_y);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(e["value"].get<float>()), c.value);
    // The neighbours of (2,2): (3,2) and (2,3) from layer 1's interior,
    // (1,2) and (2,1) from the edges.
    const std::vector<std::string> from = {"interior", "edge", "interior", "edge"};
    for (std::size_t k = 0; k < 4; ++k) {
      EXPECT_EQ(e["neighbours"][k]["from"], from[k]);
      EXPECT_EQ(e["neighbours"][k]["layer"], 1);
    }
  }
}

TEST(Explanation, DeepAndThinnedOutLayersThroughTheCInterface) {
  const std::string answers = "0.5 2\n0\n10\n-20\n100\nY\nY\n2500\nD\n";
  const std::string transcript = testing::run_laplace(answers);
  laplace_view_reader* reader = laplace_view_reader_new(20);  // every 128th layer kept
  laplace_view_reader_feed(reader, transcript.data(), transcript.size());
  laplace_view_reader_end(reader);
  // Without answers, nothing to compute with.
  const char* plain = laplace_view_reader_explain(reader, 1, 2345, 4, 3);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(Json::parse(plain)["status"], "noAnswers");
  EXPECT_FALSE(Json::parse(plain).contains("steps"));
  laplace_view_reader_free(reader);

  // With them (read from a terminal capture's echo, as the page's typed
  // answers are): layers past 1000, kept or not, in any order.
  reader = laplace_view_reader_new(20);
  const std::string capture = testing::run_laplace_at_terminal(answers);
  laplace_view_reader_feed(reader, capture.data(), capture.size());
  laplace_view_reader_end(reader);
  const std::vector<std::string> lines = lines_of(transcript);
  const std::vector<Record> all = records(lines, 1, static_cast<long>(lines.size()));
  for (const std::size_t k : {all.size() - 1, std::size_t{15 * 2343 + 7}, std::size_t{15 * 998 + 3}, std::size_t{0},
                              std::size_t{15 * 1500}}) {
    const Record& r = all[k];
    const char* text = laplace_view_reader_explain(reader, 1, static_cast<int>(r.layer), r.column, r.row);
    ASSERT_NE(text, nullptr) << r.layer;
    const Json e = Json::parse(text);
    EXPECT_EQ(edited(e["value"].get<double>()), r.text) << "layer " << r.layer;
    EXPECT_EQ(e["printed"], r.text);
    if (r.layer <= 1000) {
      EXPECT_EQ(e["storedIn"], r.layer);
    }
  }
  // Not printed: beyond the last layer, a corner's neighbour outside the grid, another pass.
  EXPECT_EQ(laplace_view_reader_explain(reader, 1, 2501, 3, 3), nullptr);
  EXPECT_EQ(laplace_view_reader_explain(reader, 1, 5, 0, 3), nullptr);
  EXPECT_EQ(laplace_view_reader_explain(reader, 2, 5, 3, 3), nullptr);
  // A kept layer's explanations in the document's form, as the pages read
  // it: that pass alone, that layer alone; a layer not kept has none.
  const char* kept = laplace_view_reader_explanations(reader, 1, 2500);
  ASSERT_NE(kept, nullptr);
  const Json doc = Json::parse(kept);
  EXPECT_EQ(doc["format"], "laplace-explanations");
  EXPECT_EQ(doc["stepNames"][8], "value");
  ASSERT_EQ(doc["passes"].size(), 1u);
  EXPECT_EQ(doc["passes"][0]["number"], 1);
  ASSERT_EQ(doc["passes"][0]["layers"].size(), 1u);
  EXPECT_EQ(doc["passes"][0]["layers"][0]["layer"], 2500);
  EXPECT_EQ(edited(doc["passes"][0]["layers"][0]["steps"][14][8].get<double>()), all.back().text);
  EXPECT_EQ(laplace_view_reader_explanations(reader, 1, 2345), nullptr);
  laplace_view_reader_free(reader);
}

TEST(Explanation, ALayerCutShortExplainsOnlyThePointsPrinted) {
  const std::string answers = "1 1\n0\n0\n0\n100\nY\nY\n5\nD\n";
  std::string transcript = testing::run_laplace(answers);
  // Cut inside layer 4 after its 7th record.
  std::size_t end = 0;
  int seen = 0;
  for (std::size_t at = 0; seen < 7; at = end) {
    end = transcript.find('\n', at) + 1;
    ASSERT_NE(end, 0u);
    if (records({transcript.substr(at, end - at)}, 1, 1).size() == 1 && transcript.substr(at, end - at).find("          4 ") < 3)
      ++seen;
  }
  transcript.resize(end);
  const RunModel model = read(transcript, answers);
  const Pass& pass = model.passes[0];
  ASSERT_EQ(pass.last_layer, 4);
  std::optional<PassReplay> replay;
  for (std::size_t k = 0; k < INTERIOR_ORDER.size(); ++k) {
    const Json e = explain(pass, 4, INTERIOR_ORDER[k].column, INTERIOR_ORDER[k].row, replay);
    EXPECT_EQ(e.is_null(), k >= 7) << k;
  }
  const Json doc = Json::parse(explanations_document(model));
  const Json& last = doc["passes"][0]["layers"].back();
  EXPECT_EQ(last["layer"], 4);
  EXPECT_FALSE(last["steps"][6].is_null());
  EXPECT_TRUE(last["steps"][7].is_null());
}

}  // namespace
}  // namespace laplace::view
