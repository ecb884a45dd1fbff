// Where laplace-view writes: a regular file replaced all at once with the
// right mode, links followed, devices and FIFOs written in place, its own
// inputs never overwritten, and a failure that leaves everything as it was.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "viewer/tests/process.h"

namespace laplace::view::testing {
namespace {

const char* const RUN = "1 1\n0\n0\n0\n100\nY\nY\n3\nD\n";

// Returns the permission bits, with setuid, setgid and sticky included but the file type left out,
// so results compare with plain octal modes.
mode_t mode_of(const std::string& path) {
  struct stat st;
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// laplace-view run by the shell after `setup` (umask, ulimit, trap).
Outcome run_with(const std::string& setup, const std::vector<std::string>& args) {
  // The shell runs setup and then execs laplace-view in its own place. The umask, the file size
  // limit and the ignored signal therefore carry over, and the exit status is laplace-view's own.
  // With two args the command is setup; exec "$0" "$1" "$2", so the shell never parses a path.
  std::string command = setup + "; exec \"$0\"";
  for (std::size_t k = 1; k <= args.size(); ++k) command += " \"$" + std::to_string(k) + "\"";
  // After -c the next word becomes $0, so the program path sits there and the args become $1
  // onward.
  std::vector<std::string> argv = {"/bin/sh", "-c", command, view_program()};
  argv.insert(argv.end(), args.begin(), args.end());
  return run(argv);
}

// Makes a transcript in a scratch directory and keeps the page laplace-view writes for it on
// standard output; every file written below must equal these bytes.
struct Fixture {
  ScratchDir dir;
  // Declared after dir, so dir already exists when this path is taken from it.
  std::string run_txt = dir.file("run.txt");
  std::string page;
  Fixture() {
    write_file(run_txt, run_laplace(RUN));
    const Outcome o = run({view_program(), run_txt});
    EXPECT_EQ(o.status, 0) << o.err;
    page = o.out;
  }
};

TEST(Output, NewFileTakesTheUmasksMode) {
  Fixture f;
  // A new page gets 0666 less the umask: 077 gives 0600, 022 gives 0644 and 002 gives 0664.
  for (const auto& [mask, mode] : {std::pair{"077", 0600}, std::pair{"022", 0644}, std::pair{"002", 0664}}) {
    SCOPED_TRACE(mask);
    const std::string out = f.dir.file(std::string("new-") + mask + ".html");
    const Outcome o = run_with(std::string("umask ") + mask, {f.run_txt, out});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(mode_of(out), static_cast<mode_t>(mode));
    EXPECT_EQ(read_file(out), f.page);
  }
}

TEST(Output, ReplacedFileKeepsItsMode) {
  Fixture f;
  const std::string out = f.dir.file("page.html");
  for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0755}}) {
    write_file(out, "old");
    ASSERT_EQ(::chmod(out.c_str(), mode), 0);
    // Umask 077 would give a new file 0600, so ending with 0640 or 0755 shows that the old file's
    // mode carries over to its replacement.
    const Outcome o = run_with("umask 077", {f.run_txt, "-o", out});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(mode_of(out), mode);
    EXPECT_EQ(read_file(out), f.page);
  }
  // Replacing the page leaves no temporary file in the directory.
  EXPECT_EQ(f.dir.entries(), (std::vector<std::string>{"page.html", "run.txt"}));
}

TEST(Output, SymbolicLinkIsFollowedAndStaysALink) {
  Fixture f;
  std::filesystem::create_directory(f.dir.file("pages"));
  const std::string target = f.dir.file("pages/real.html");
  write_file(target, "old");
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  ASSERT_EQ(::symlink("pages/real.html", f.dir.file("link.html").c_str()), 0);
  ASSERT_EQ(::symlink("pages/missing.html", f.dir.file("dangling.html").c_str()), 0);
  for (const char* name : {"link.html", "dangling.html"}) {
    SCOPED_TRACE(name);
    const Outcome o = run({view_program(), f.run_txt, f.dir.file(name)});
    ASSERT_EQ(o.status, 0) << o.err;
    // The name itself stays a symbolic link rather than becoming a regular file.
    EXPECT_TRUE(std::filesystem::is_symlink(f.dir.file(name)));
    EXPECT_EQ(read_file(f.dir.file(name)), f.page);
  }
  // The link's target keeps its own mode after being rewritten.
  EXPECT_EQ(mode_of(target), 0640u);
  EXPECT_EQ(read_file(f.dir.file("pages/missing.html")), f.page);
}

TEST(Output, DevicesAndFifosAreWrittenInPlace) {
  Fixture f;
  const Outcome null = run({view_program(), f.run_txt, "/dev/null"});
  EXPECT_EQ(null.status, 0) << null.err;
  // The device must still be a character device afterwards, not a regular file put in its place.
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));

  const Outcome full = run({view_program(), f.run_txt, "-o", "/dev/full"});
  // Every write to /dev/full fails for lack of space, which must show as status 1 and a cannot
  // write error.
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.err.find("/dev/full: cannot write"), std::string::npos) << full.err;
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));

  const std::string fifo = f.dir.file("page.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  // Opening the FIFO for reading blocks until a writer opens it, and the read ends when that
  // writer closes, so the thread collects exactly what laplace-view wrote.
  std::thread reader([&] { received = read_file(fifo); });
  const Outcome o = run({view_program(), f.run_txt, fifo});
  // Should laplace-view never have opened the FIFO, this lets the reader go.
  if (const int unblock = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK); unblock >= 0) ::close(unblock);
  reader.join();
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(received, f.page);
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  // The FIFO is still a FIFO, and no other file was made next to it.
  EXPECT_EQ(f.dir.entries(), (std::vector<std::string>{"page.fifo", "run.txt"}));
}

TEST(Output, TheInputsAreNeverTheOutput) {
  Fixture f;
  const std::string transcript = read_file(f.run_txt);
  const std::string answers = f.dir.file("answers.txt");
  write_file(answers, RUN);
  ASSERT_EQ(::symlink("run.txt", f.dir.file("link.txt").c_str()), 0);
  ASSERT_EQ(::link(f.run_txt.c_str(), f.dir.file("hard.txt").c_str()), 0);
  // The output is the transcript by the same path, by a symbolic link and by a hard link, and in
  // the last case it is the answers file; every case must be refused.
  const std::vector<std::vector<std::string>> cases = {
      {f.run_txt, f.run_txt},
      {f.run_txt, "-o", f.dir.file("link.txt")},
      {f.run_txt, "--csv", f.dir.file("hard.txt")},
      {"--answers", answers, f.run_txt, answers},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args.back());
    std::vector<std::string> argv = {view_program()};
    argv.insert(argv.end(), args.begin(), args.end());
    const Outcome o = run(argv);
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("is the same file as the input"), std::string::npos) << o.err;
    // Neither input changes when the output is refused.
    EXPECT_EQ(read_file(f.run_txt), transcript);
    EXPECT_EQ(read_file(answers), RUN);
  }
  EXPECT_EQ(f.dir.entries(), (std::vector<std::string>{"answers.txt", "hard.txt", "link.txt", "run.txt"}));
}

TEST(Output, FailureMidWriteLeavesTheOldFileAlone) {
  // A file size limit of 512 bytes stops the write of the page part way.
  Fixture f;
  const std::string out = f.dir.file("page.html");
  write_file(out, "the page of an earlier run");
  ASSERT_EQ(::chmod(out.c_str(), 0640), 0);
  // With SIGXFSZ ignored, an over-limit write fails with an error instead of killing the process;
  // ulimit -f 1 sets the limit at one block.
  const Outcome o = run_with("trap '' XFSZ; ulimit -f 1", {f.run_txt, out});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("page.html: cannot write"), std::string::npos) << o.err;
  // The earlier page, its mode and the directory's names are all as before, so the page was never
  // written over in place.
  EXPECT_EQ(read_file(out), "the page of an earlier run");
  EXPECT_EQ(mode_of(out), 0640u);
  EXPECT_EQ(f.dir.entries(), (std::vector<std::string>{"page.html", "run.txt"}));
}

}  // namespace
}  // namespace laplace::view::testing
