/*
 * Finds a program by walking the colon-separated directories of PATH in order and returning the
 * first executable match.
 */
#include "web/tests/commands.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <unistd.h>

namespace laplace::web::testing {

std::string tool(const std::string& program) {
  const char* path = std::getenv("PATH");
  // Without PATH, /usr/bin and then /bin are searched.
  std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::string candidate = dir + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  // A miss marks the test failed but lets it go on, with the bare name returned.
  ADD_FAILURE() << program << " is not installed (scripts/packages-web.txt lists it)";
  return program;
}

}  // namespace laplace::web::testing
