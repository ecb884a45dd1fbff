// Files for the tests: a whole file read or written at once, and a scratch
// folder per test.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace laplace::testing {

// Every byte of the file; throws when it cannot be read.
std::string read_file(const std::filesystem::path& path);

// Makes the file hold exactly `content`; throws when it cannot be written.
void write_file(const std::filesystem::path& path, const std::string& content);

// A new empty folder under $TMPDIR (else /tmp), removed with everything in
// it at the end of the scope.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  std::vector<std::string> entries() const;  // names in the folder, sorted

 private:
  std::string path_;
};

}  // namespace laplace::testing
