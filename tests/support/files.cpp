/*
 * Whole files are read or written through binary streams, and ScratchDir makes a unique folder
 * with mkdtemp when built and removes its whole tree when destroyed.
 */
#include "tests/support/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace laplace::testing {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

void write_file(const std::filesystem::path& path, const std::string& content) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << content;
  // Checked after writing, so a failed open and a failed write both throw.
  if (!f) throw std::runtime_error("cannot write " + path.string());
}

ScratchDir::ScratchDir() {
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/laplace-test-XXXXXX";
  // mkdtemp rewrites the XXXXXX in place, so it needs a writable NUL-ended buffer.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
  path_ = name.data();
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // The error code form keeps the destructor from throwing.
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScratchDir::entries() const {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(path_)) names.push_back(e.path().filename().string());
  // Directory iteration order is unspecified; sorting makes the list comparable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace laplace::testing
