// The limits a user's shell puts on the program: a file-size limit is a full
// device, and under a memory limit the program either runs or never starts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "tests/support/process_runner.h"
#include "tests/support/report_check.h"
#include "tests/support/transcript.h"

namespace laplace::testing {
namespace {

using namespace dialogue;

// A name of this process's own, so that runs side by side never meet.
std::string temp_path(const char* name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir != nullptr ? dir : "/tmp") + "/" + name + "-" + std::to_string(::getpid());
}

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Files of one run, removed afterwards.
struct RunFiles {
  std::string in = temp_path("laplace-limits-in");
  std::string out = temp_path("laplace-limits-out");
  std::string err = temp_path("laplace-limits-err");
  explicit RunFiles(const std::string& input) { std::ofstream(in, std::ios::binary) << input; }
  ~RunFiles() {
    std::remove(in.c_str());
    std::remove(out.c_str());
    std::remove(err.c_str());
  }
  std::string redirections() const { return " < " + in + " > " + out + " 2> " + err; }
};

TEST(FileSizeLimit, IsAFullDeviceAndTheFileKeepsWhatFitted) {
  // All boundary values 0, so that every record of the 300 layers is known:
  // far more than the 16 KiB the file may grow to.
  const std::string expected = zero_run(300);

  RunFiles files("1 1\n0\n0\n0\n0\nY\nY\n300\nD\n");
  const int status = run_shell("ulimit -f 16; \"$LAPLACE\"" + files.redirections());
  EXPECT_EQ(status, 1);
  expect_report(read_all(files.err), "\r\nrun-time error F6422: WRITE(CON)\r\n- ");
  // Whatever fitted, in order, nothing twice.
  const std::string out = read_all(files.out);
  ASSERT_GT(out.size(), 12u * 1024u);
  ASSERT_LE(out.size(), 16u * 1024u);
  EXPECT_EQ(out, expected.substr(0, out.size()));
}

// Under AddressSanitizer the program reserves terabytes of shadow memory, and
// under an emulator the limit is the emulator's: there a memory limit says
// nothing about the program itself.
#if !defined(LAPLACE_SANITIZED) && !defined(LAPLACE_EMULATED)
TEST(MemoryLimit, TheProgramRunsWholeOrIsNeverLoaded) {
  // From below what the system's loader needs to well above what the program
  // needs, in steps finer than a page table's worth.
  const std::string input = "1 1\n0\n0\n0\n100\nY\nY\n3\nD\n";
  Records r = example_up_to_count();
  r += example_sweeps(3);
  r += MENU;
  const std::string expected = bytes(r);
  int ran = 0;
  for (int kib = 1024; kib <= 8192; kib += 64) {
    SCOPED_TRACE("ulimit -v " + std::to_string(kib));
    RunFiles files(input);
    const int status = run_shell("ulimit -v " + std::to_string(kib) + "; \"$LAPLACE\"" + files.redirections());
    const std::string err = read_all(files.err);
    // The loader could not map the program or set up its first thread: it
    // never started.
    if (status == 127 && (err.find("error while loading shared libraries") != std::string::npos ||
                          err.find("cannot allocate TLS data structures for initial thread") != std::string::npos)) {
      continue;
    }
    ASSERT_EQ(status, 0) << err;
    EXPECT_EQ(err, "");
    EXPECT_EQ(read_all(files.out), expected);
    ++ran;
  }
  // The largest limit is far above what the program needs.
  EXPECT_GT(ran, 0);
}
#endif

}  // namespace
}  // namespace laplace::testing
