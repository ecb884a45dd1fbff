// Running node and Chromium from the web tests, and their files.
#pragma once

#include <string>
#include <vector>

namespace laplace::web::testing {

struct Outcome {
  std::string out;
  std::string err;
  int status = -1;  // the exit status; 128 + n after signal n
};

// Runs argv[0] (looked up in PATH) with the rest as arguments; standard input
// is a file holding `input`, standard output and error are captured.
Outcome run(const std::vector<std::string>& argv, const std::string& input = "");

// The absolute path of `program` in PATH; the test fails when there is none.
std::string tool(const std::string& program);

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& content);

// A new empty folder, removed with its contents at the end of the scope.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace laplace::web::testing
