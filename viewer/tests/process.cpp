#include "viewer/tests/process.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

#include "tests/support/process_runner.h"

namespace laplace::view::testing {
namespace {

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what + ": " + std::strerror(errno)); }

Outcome outcome_of(const laplace::testing::RunResult& r) { return {r.out, r.err, r.signal != 0 ? -1 : r.exit_status}; }

}  // namespace

std::string laplace_program() { return LAPLACE_PROGRAM; }
std::string view_program() { return LAPLACE_VIEW_PROGRAM; }

Outcome run(const std::vector<std::string>& argv, const std::string& input) {
  laplace::testing::RunOptions options;
  options.program = argv.at(0);
  options.arguments.assign(argv.begin() + 1, argv.end());
  options.inherit_environment = true;
  options.idle_limit_ms = 0;  // a browser may think for long: the test's own time limit bounds it
  return outcome_of(laplace::testing::run_program(input, options));
}

std::string run_laplace(const std::string& answers) {
  const Outcome o = run({laplace_program()}, answers);
  if (o.status != 0) throw std::runtime_error("laplace ended with status " + std::to_string(o.status) + ": " + o.err);
  return o.out;
}

std::string run_laplace_captured(const std::string& answers, int status) {
  laplace::testing::RunOptions options;
  options.error_to_output = true;
  const Outcome o = outcome_of(laplace::testing::run_program(answers, options));
  if (o.status != status)
    throw std::runtime_error("laplace ended with status " + std::to_string(o.status) + ": " + o.out);
  return o.out;
}

std::string run_laplace_at_terminal(const std::string& answers) {
  laplace::testing::RunOptions options;
  options.input = laplace::testing::Source::terminal;
  options.output = laplace::testing::Sink::terminal;
  options.error_to_output = true;
  options.terminal_defaults = true;
  options.feed = laplace::testing::Feed::line_when_waiting;
  const laplace::testing::RunResult r = laplace::testing::run_program(answers, options);
  if (r.signal != 0) throw std::runtime_error("laplace at the terminal did not end: " + r.out);
  return r.out;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

void write_file(const std::string& path, const std::string& content) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << content;
  if (!f) throw std::runtime_error("cannot write " + path);
}

bool file_exists(const std::string& path) { return std::filesystem::exists(path); }

ScratchDir::ScratchDir() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/laplace-view-test-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (::mkdtemp(name.data()) == nullptr) fail("mkdtemp");
  path_ = name.data();
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScratchDir::entries() const {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(path_)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace laplace::view::testing
