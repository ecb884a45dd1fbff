// laplace-view's C interface in the WebAssembly module under node against
// the same interface built natively: the SVG with and without the flow, the
// flow's geometry and the explanations must be the same bytes, for layers
// kept and not kept, past the program's stored layers too.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "web/api/run_reader_c.h"
#include "web/tests/commands.h"

namespace laplace::web::testing {
namespace {

// The native interface's answer to a request of node_view.js.
std::string native(laplace_view_reader* reader, const std::string& request) {
  std::vector<int> n;
  std::string what;
  std::size_t at = request.find(' ');
  what = request.substr(0, at);
  while (at != std::string::npos) {
    const std::size_t next = request.find(' ', at + 1);
    n.push_back(std::stoi(request.substr(at + 1, next - at - 1)));
    at = next;
  }
  const int pass = n[0];
  const char* text = nullptr;
  if (what == "svg") text = laplace_view_reader_svg(reader, pass, n[1], static_cast<unsigned>(n[2]));
  if (what == "flow") text = laplace_view_reader_flow(reader, pass, n[1]);
  if (what == "explain") text = laplace_view_reader_explain(reader, pass, n[1], n[2], n[3]);
  if (what == "explanations") text = laplace_view_reader_explanations(reader, pass, n[1]);
  return text == nullptr ? "NULL" : text;
}

TEST(NodeView, TheModulesPicturesAndExplanationsAreTheNativeBytes) {
  ScratchDir dir;
  // Two passes, the first past the stored layers; spacings whose roundings
  // show in the digits.
  const std::string answers = "0.1 0.3\n16777217\n-5\n7\n100\nY\nY\n1200\nA\n-3.7 0.01\nD\n";
  write_file(dir.file("answers.txt"), answers);
  const Outcome made = run({view::testing::laplace_program()}, answers);
  ASSERT_EQ(made.status, 0) << made.err;
  write_file(dir.file("run.txt"), made.out);

  const std::vector<std::string> requests = {
      "svg 1 1200 0", "svg 1 1200 1", "svg 1 1200 2", "svg 1 1200 3", "svg 2 1 3",   "svg 2 600 3",
      "svg 1 1201 3", "flow 1 1200",  "flow 2 1",     "flow 2 1200", "explain 1 1 4 3", "explain 1 2 2 2",
      "explain 1 1100 6 4", "explain 1 1200 3 3", "explain 2 700 4 2", "explain 2 5 1 3", "explain 1 1201 3 3",
      "explanations 1 1200", "explanations 2 2", "explanations 2 3"};
  std::vector<std::string> command = {tool("node"), std::string(LAPLACE_WEB_TESTS_DIR) + "/node_view.js",
                                      LAPLACE_WEB_MODULE, dir.file("run.txt"), dir.file("answers.txt")};
  command.insert(command.end(), requests.begin(), requests.end());
  const Outcome web = run(command);
  ASSERT_EQ(web.status, 0) << web.err;

  laplace_view_reader* reader = laplace_view_reader_new(0);
  laplace_view_reader_type(reader, answers.data(), answers.size());
  laplace_view_reader_feed(reader, made.out.data(), made.out.size());
  laplace_view_reader_end(reader);
  std::string expected;
  int nulls = 0;
  for (const std::string& r : requests) {
    const std::string answer = native(reader, r);
    nulls += answer == "NULL";
    expected += "=== " + r + "\n" + answer + "\n";
  }
  laplace_view_reader_free(reader);
  EXPECT_EQ(nulls, 2);  // layer 1201 of pass 1: past its last layer
  EXPECT_EQ(web.out.size(), expected.size());
  EXPECT_TRUE(web.out == expected) << "the module's answers differ from byte "
                                   << std::distance(web.out.begin(), std::mismatch(web.out.begin(), web.out.end(),
                                                                                   expected.begin(), expected.end()).first);
}

}  // namespace
}  // namespace laplace::web::testing
