// The page as text: self-contained, with the run model and the downloads as
// its data, byte for byte what --json, --csv and --svg (with the flow or
// without) write, and safe inside its script elements whatever the
// transcript's name.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "viewer/tests/process.h"

namespace laplace::view::testing {
namespace {

// The text of the script element with this id.
std::string script_text(const std::string& page, const std::string& id) {
  const std::string open = "<script type=\"application/json\" id=\"" + id + "\">";
  const std::size_t start = page.find(open);
  if (start == std::string::npos) return {};
  const std::size_t from = start + open.size();
  return page.substr(from, page.find("</script>", from) - from);
}

TEST(Page, CarriesTheModelAndTheDownloadsAsTheCommandWritesThem) {
  ScratchDir dir;
  write_file(dir.file("run.txt"), run_laplace("1 1\n0\n0\n0\n100\nY\nY\n3\nA\n0.5 0.5\nD\n"));
  const Outcome page = run({view_program(), dir.file("run.txt")});
  ASSERT_EQ(page.status, 0) << page.err;
  EXPECT_EQ(page.out.rfind("<!DOCTYPE html>", 0), 0u);
  // Nothing to load: no address but the SVG download's namespace name.
  std::string rest = page.out;
  for (std::size_t at; (at = rest.find("http://www.w3.org/2000/svg")) != std::string::npos;) rest.erase(at, 26);
  EXPECT_EQ(rest.find("http://"), std::string::npos);
  EXPECT_EQ(rest.find("https://"), std::string::npos);
  EXPECT_EQ(page.out.find("@DATA@"), std::string::npos);
  EXPECT_EQ(page.out.find("@EXPORTS@"), std::string::npos);
  EXPECT_EQ(page.out.find("@EXPLANATIONS@"), std::string::npos);

  const Outcome json = run({view_program(), "--json", dir.file("run.txt")});
  const Outcome csv = run({view_program(), "--csv", dir.file("run.txt")});
  const Outcome svg = run({view_program(), "--svg", dir.file("run.txt")});
  ASSERT_EQ(json.status + csv.status + svg.status, 0) << json.err << csv.err << svg.err;
  EXPECT_EQ(script_text(page.out, "run-data"), json.out);
  const auto downloads = nlohmann::json::parse(script_text(page.out, "exports"));
  EXPECT_EQ(downloads["svg"].get<std::string>(), svg.out);
  // The CSV download is made by the page's script from its model: the same
  // bytes as the command's, for a run whose every layer is kept and for one
  // that keeps only some.
  for (const char* frames : {"2000", "3"}) {
    SCOPED_TRACE(frames);
    const Outcome kept = run({view_program(), "--json", std::string("--frames=") + frames, dir.file("run.txt")});
    const Outcome rows = run({view_program(), "--csv", std::string("--frames=") + frames, dir.file("run.txt")});
    write_file(dir.file("model.json"), kept.out);
    const Outcome node = run({"/usr/bin/node", "-e",
                              "global.document = { getElementById: function () { return null; } };"
                              "const fs = require('fs');"
                              "eval(fs.readFileSync(process.argv[1], 'utf8') + ';global.LaplaceView = LaplaceView;');"
                              "process.stdout.write(LaplaceView.csv(JSON.parse(fs.readFileSync(process.argv[2], 'utf8'))));",
                              LAPLACE_PAGE_SCRIPT, dir.file("model.json")});
    ASSERT_EQ(node.status, 0) << node.err;
    EXPECT_EQ(node.out, rows.out);
  }
  EXPECT_EQ(run({view_program(), "--csv", "--frames=2000", dir.file("run.txt")}).out, csv.out);
}

// With the answers: the pictures of the flow to download, the model with the
// flow, and the explanations, as the command writes them.
TEST(Page, CarriesTheFlowAndTheExplanationsAsTheCommandWritesThem) {
  ScratchDir dir;
  write_file(dir.file("answers.txt"), "1 1\n0\n0\n0\n100\nY\nY\n3\nA\n0.5 0.5\nD\n");
  write_file(dir.file("run.txt"), run_laplace(read_file(dir.file("answers.txt"))));
  const std::string answers = "--answers=" + dir.file("answers.txt");
  const auto output = [&](const std::vector<std::string>& options) {
    std::vector<std::string> argv = {view_program(), answers};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(dir.file("run.txt"));
    const Outcome o = run(argv);
    EXPECT_EQ(o.status, 0) << o.err;
    return o.out;
  };
  const std::string page = output({});
  const std::string json = output({"--json"});
  const std::string explanations = output({"--explanations"});
  EXPECT_EQ(script_text(page, "run-data"), json);
  EXPECT_EQ(script_text(page, "explanations"), explanations);
  EXPECT_EQ(nlohmann::json::parse(json)["passes"][1]["flow"]["status"], "known");
  EXPECT_EQ(nlohmann::json::parse(explanations)["passes"][1]["status"], "known");
  const auto downloads = nlohmann::json::parse(script_text(page, "exports"));
  EXPECT_EQ(downloads["svg"].get<std::string>(), output({"--svg"}));
  EXPECT_EQ(downloads["svgArrows"].get<std::string>(), output({"--svg", "--arrows"}));
  EXPECT_EQ(downloads["svgContours"].get<std::string>(), output({"--svg", "--contours"}));
  EXPECT_EQ(downloads["svgFlow"].get<std::string>(), output({"--svg", "--contours", "--arrows"}));
  EXPECT_NE(downloads["svgFlow"].get<std::string>(), downloads["svg"].get<std::string>());
}

// Three passes of 2,500 layers each keep 1,251 layers apiece (layer 1, every
// second one and the last); the page explains 2,000 of them, the latest
// first: all of pass 3, the last 749 of pass 2, none of pass 1. Each layer
// it explains is explained as --explanations explains it, and each pass
// counts the kept layers it leaves out.
TEST(Page, ExplainsTheLatestLayersOfManyPassesWithinItsBudget) {
  ScratchDir dir;
  write_file(dir.file("answers.txt"), "1 1\n0\n0\n0\n100\nY\nY\n2500\nB\n2500\nB\n2500\nD\n");
  write_file(dir.file("run.txt"), run_laplace(read_file(dir.file("answers.txt"))));
  const std::string answers = "--answers=" + dir.file("answers.txt");
  const Outcome page = run({view_program(), answers, dir.file("run.txt")});
  ASSERT_EQ(page.status, 0) << page.err;
  const Outcome every = run({view_program(), answers, "--explanations", dir.file("run.txt")});
  ASSERT_EQ(every.status, 0) << every.err;
  const auto model = nlohmann::json::parse(script_text(page.out, "run-data"));
  const auto shown = nlohmann::json::parse(script_text(page.out, "explanations"));
  const auto all = nlohmann::json::parse(every.out);
  ASSERT_EQ(model["passes"].size(), 3u);
  ASSERT_EQ(shown["passes"].size(), 3u);

  const std::size_t expected_kept[] = {1251, 1251, 1251}, expected_left_out[] = {1251, 502, 0};
  std::size_t explained = 0;
  for (std::size_t p = 0; p < 3; ++p) {
    SCOPED_TRACE("pass " + std::to_string(p + 1));
    const auto& kept = model["passes"][p]["frames"]["layers"];
    const auto& mine = shown["passes"][p];
    const auto& theirs = all["passes"][p];
    ASSERT_EQ(kept.size(), expected_kept[p]);
    EXPECT_EQ(theirs["leftOut"], 0);
    ASSERT_EQ(theirs["layers"].size(), kept.size());
    ASSERT_EQ(mine["leftOut"], expected_left_out[p]);
    ASSERT_EQ(mine["layers"].size(), kept.size() - expected_left_out[p]);
    for (const char* field : {"number", "status", "dx", "dy", "coefficient", "start"})
      EXPECT_EQ(mine[field], theirs[field]) << field;
    for (std::size_t k = 0; k < mine["layers"].size(); ++k) {
      const std::size_t at = k + expected_left_out[p];
      ASSERT_EQ(mine["layers"][k], theirs["layers"][at]) << "kept layer " << at;
      if (kept[at] != 1) {  // layer 1's entry is null
        ASSERT_EQ(mine["layers"][k]["layer"], kept[at]);
      }
    }
    explained += mine["layers"].size();
  }
  EXPECT_EQ(explained, 2000u);
  EXPECT_EQ(shown["passes"][1]["layers"][0]["layer"], 1005);

  // A larger --frames is a larger budget: one pass's kept layers.
  const Outcome wide = run({view_program(), answers, "--frames=3000", dir.file("run.txt")});
  ASSERT_EQ(wide.status, 0) << wide.err;
  const auto wider = nlohmann::json::parse(script_text(wide.out, "explanations"));
  EXPECT_EQ(wider["passes"][2]["layers"].size(), 2500u);
  EXPECT_EQ(wider["passes"][1]["leftOut"], 2000);
  EXPECT_EQ(wider["passes"][0]["leftOut"], 2500);
}

TEST(Page, NameCannotBreakOutOfItsElements) {
  ScratchDir dir;
  const std::string name = "a<script><b>&\"'.txt";
  write_file(dir.file(name), run_laplace("1 1\n0\n0\n0\n100\nY\nY\n2\nD\n"));
  const Outcome page = run({view_program(), dir.file(name)});
  ASSERT_EQ(page.status, 0) << page.err;
  EXPECT_EQ(page.out.find(name), std::string::npos);
  EXPECT_NE(page.out.find("a&lt;script&gt;&lt;b&gt;&amp;&quot;&#39;.txt"), std::string::npos);
  const std::string data = script_text(page.out, "run-data");
  EXPECT_EQ(nlohmann::json::parse(data)["source"], name);
  for (const char* text : {"<", ">", "&"}) {
    EXPECT_EQ(data.find(text), std::string::npos) << text;
    EXPECT_EQ(script_text(page.out, "exports").find(text), std::string::npos) << text;
    EXPECT_EQ(script_text(page.out, "explanations").find(text), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace laplace::view::testing
