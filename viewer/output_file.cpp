/*
 * Writes an output either in place or through a temporary file. open follows symbolic links and
 * writes in place to standard output and to existing files that are not regular; otherwise it
 * creates a hidden file with mkstemp in the target's directory. write buffers up to 64 KiB before
 * flushing through write_all. commit then sets the mode, syncs, closes and renames the temporary
 * file over the target, or removes it on failure. The done flag lets commit and abandon act only
 * once, so the destructor's abandon does nothing after a commit.
 */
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
    // Short writes are continued and EINTR is retried; a write that returns 0 counts as failure
    // with EIO, so errno always holds a reason.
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
  // Follows at most 40 links, then gives ELOOP. A name that does not exist, or is no link, ends
  // the chain, so a dangling link yields the name it points at. A relative target is resolved
  // against the link's own directory.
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
  // umask is read by setting it, so it is set to 0 and restored at once; a mask of 022 gives 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

struct OutputFile::Impl {
  int fd = -1;
  bool standard_output = false;
  bool temporary = false;  // fd is a new file beside `target`
  std::string path, target, temp;
  mode_t mode = 0;
  std::string buffer;
  bool wrote = false;  // bytes have reached the destination
  int error = 0;  // the first write's failure
  bool done = false;

  bool flush() {
    // wrote is set even when the write fails. Only the first error is kept, and after it no more
    // bytes are written.
    wrote = wrote || !buffer.empty();
    if (error == 0 && !write_all(fd, buffer)) error = errno;
    buffer.clear();
    return error == 0;
  }
};

OutputFile::OutputFile() : impl_(std::make_unique<Impl>()) {}
OutputFile::~OutputFile() { abandon(); }

bool OutputFile::in_place() const { return !impl_->temporary; }
bool OutputFile::wrote() const { return impl_->wrote && !impl_->temporary; }

std::string OutputFile::open(const std::string& path) {
  Impl& o = *impl_;
  o.path = path;
  if (path == "-") {
    o.fd = STDOUT_FILENO;
    o.standard_output = true;
    return {};
  }
  int error = 0;
  if (!final_name(path, o.target, error)) return failed("cannot follow the link", path, error);
  struct stat st;
  const bool exists = ::stat(o.target.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return failed("cannot write", path, EISDIR);
  if (exists && !S_ISREG(st.st_mode)) {
    // Devices and FIFOs are opened without truncation and written in place.
    o.fd = ::open(o.target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    return o.fd < 0 ? failed("cannot open", path, errno) : std::string();
  }
  const std::size_t slash = o.target.find_last_of('/');
  const std::string dir = slash == std::string::npos ? std::string() : o.target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? o.target : o.target.substr(slash + 1);
  if (base.empty()) return path + ": not a file name";
  // The temporary file sits in the target's own directory, so the final rename stays within one
  // file system.
  o.temp = dir + "." + base + ".XXXXXX";
  o.fd = ::mkstemp(o.temp.data());
  if (o.fd < 0) return failed("cannot create a file beside it", path, errno);
  o.temporary = true;
  o.mode = exists ? (st.st_mode & 07777) : new_file_mode();
  // Only root can give the new file the old owner and group; a failure here is ignored.
  if (exists && ::geteuid() == 0) (void)::fchown(o.fd, st.st_uid, st.st_gid);
  return {};
}

bool OutputFile::write(std::string_view bytes) {
  Impl& o = *impl_;
  if (o.error != 0 || o.fd < 0) return false;
  o.buffer.append(bytes);
  return o.buffer.size() < (std::size_t{1} << 16) || o.flush();
}

std::string OutputFile::commit() {
  Impl& o = *impl_;
  if (o.fd < 0 || o.done) return {};
  o.flush();
  int error = o.error;
  o.done = true;
  if (!o.temporary) {
    if (!o.standard_output && ::close(o.fd) != 0 && error == 0) error = errno;
    o.fd = -1;
    return error == 0 ? std::string() : failed("cannot write", o.standard_output ? "standard output" : o.path, error);
  }
  if (error == 0 && ::fchmod(o.fd, o.mode) != 0) error = errno;
  // EINVAL from fsync, returned for files that cannot be synced, is not counted as a failure.
  if (error == 0 && ::fsync(o.fd) != 0 && errno != EINVAL) error = errno;
  if (::close(o.fd) != 0 && error == 0) error = errno;
  o.fd = -1;
  if (error == 0 && ::rename(o.temp.c_str(), o.target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(o.temp.c_str());
    return failed("cannot write", o.path, error);
  }
  return {};
}

void OutputFile::abandon() {
  Impl& o = *impl_;
  if (o.fd < 0 || o.done) return;
  o.done = true;
  if (o.temporary) {
    ::close(o.fd);
    ::unlink(o.temp.c_str());
  } else if (!o.standard_output) {
    ::close(o.fd);
  }
  o.fd = -1;
}

std::string write_whole_file(const std::string& path, std::string_view content) {
  OutputFile out;
  if (std::string why = out.open(path); !why.empty()) return why;
  out.write(content);
  return out.commit();
}

std::string refuse_same_file(const std::string& output, const std::vector<std::string>& inputs) {
  if (output == "-") return {};
  struct stat out;
  if (::stat(output.c_str(), &out) != 0) return {};
  for (const std::string& input : inputs) {
    struct stat in;
    if (input == "-" || ::stat(input.c_str(), &in) != 0) continue;
    // Comparing device and inode also catches another name or a link for the same file; inputs
    // that cannot be stat'ed are skipped.
    if (in.st_dev == out.st_dev && in.st_ino == out.st_ino)
      return output + ": is the same file as the input " + input + "; nothing written";
  }
  return {};
}

// Standard input is never translated here.
void read_standard_input_as_bytes() {}

}  // namespace laplace::view
