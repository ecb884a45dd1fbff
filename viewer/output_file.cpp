#include "viewer/output_file.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace laplace::view {
namespace {

// Writes everything to `fd`; false with errno set on failure.
bool write_all(int fd, std::string_view content) {
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::string failed(const std::string& what, const std::string& path, int error) {
  return path + ": " + what + ": " + std::strerror(error);
}

// The name a chain of symbolic links ends in (which need not exist yet).
bool final_name(const std::string& path, std::string& out, int& error) {
  out = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(out.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(out.c_str(), target.data(), target.size());
    if (n < 0) {
      error = errno;
      return false;
    }
    target.resize(static_cast<std::size_t>(n));
    const std::size_t slash = out.find_last_of('/');
    if (target.empty() || target[0] == '/' || slash == std::string::npos) out = target;
    else out = out.substr(0, slash + 1) + target;
  }
  error = ELOOP;
  return false;
}

mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

std::string write_in_place(const std::string& path, std::string_view content) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return failed("cannot open", path, errno);
  int error = write_all(fd, content) ? 0 : errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  return error == 0 ? std::string() : failed("cannot write", path, error);
}

}  // namespace

std::string write_whole_file(const std::string& path, std::string_view content) {
  if (path == "-") {
    if (!write_all(STDOUT_FILENO, content)) return failed("cannot write", "standard output", errno);
    return {};
  }
  std::string target;
  int error = 0;
  if (!final_name(path, target, error)) return failed("cannot follow the link", path, error);
  struct stat st;
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return failed("cannot write", path, EISDIR);
  if (exists && !S_ISREG(st.st_mode)) return write_in_place(target, content);

  const std::size_t slash = target.find_last_of('/');
  const std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  if (base.empty()) return path + ": not a file name";
  std::string name = dir + "." + base + ".XXXXXX";
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return failed("cannot create a file beside it", path, errno);
  const mode_t mode = exists ? (st.st_mode & 07777) : new_file_mode();
  if (exists && ::geteuid() == 0) (void)::fchown(fd, st.st_uid, st.st_gid);
  if (!write_all(fd, content)) error = errno;
  if (error == 0 && ::fchmod(fd, mode) != 0) error = errno;
  if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(name.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(name.c_str());
    return failed("cannot write", path, error);
  }
  return {};
}

std::string refuse_same_file(const std::string& output, const std::vector<std::string>& inputs) {
  if (output == "-") return {};
  struct stat out;
  if (::stat(output.c_str(), &out) != 0) return {};
  for (const std::string& input : inputs) {
    struct stat in;
    if (input == "-" || ::stat(input.c_str(), &in) != 0) continue;
    if (in.st_dev == out.st_dev && in.st_ino == out.st_ino)
      return output + ": is the same file as the input " + input + "; nothing written";
  }
  return {};
}

// Standard input is never translated here.
void read_standard_input_as_bytes() {}

}  // namespace laplace::view
