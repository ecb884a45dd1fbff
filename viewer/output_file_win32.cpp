// Windows's way of writing an output all at once: a new file beside the
// target, moved over it only when every byte is written; a device (NUL, a
// console, a pipe) is written in place. Bytes go out as they are (no newline
// translation), to a file or to standard output.
#include "viewer/output_file.h"

#include <windows.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>

#include <string>
#include <vector>

namespace laplace::view {
namespace {

// Asks the system for the text of `error` in a 512-byte buffer, then trims trailing CR, LF and
// full stops so the text can end the message built by failed; when the system has no text, it
// gives "error " and the number instead.
std::string system_message(DWORD error) {
  char text[512];
  DWORD n = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             error, 0, text, sizeof text, nullptr);
  while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == '.')) --n;
  if (n == 0) return "error " + std::to_string(error);
  return std::string(text, n);
}

// Builds "path: what: message", the form every error string of this file takes.
std::string failed(const std::string& what, const std::string& path, DWORD error) {
  return path + ": " + what + ": " + system_message(error);
}

// Writes everything to `handle`; false with the error in GetLastError.
bool write_all(HANDLE handle, std::string_view content) {
  std::size_t done = 0;
  while (done < content.size()) {
    const std::size_t left = content.size() - done;
    // WriteFile takes a DWORD count, so each call writes at most 2^30 bytes; a 3 GiB buffer goes
    // out as three 1 GiB writes.
    const DWORD chunk = static_cast<DWORD>(left < (DWORD{1} << 30) ? left : (DWORD{1} << 30));
    DWORD n = 0;
    if (!::WriteFile(handle, content.data() + done, chunk, &n, nullptr)) return false;
    // A write that succeeds with zero bytes would make no progress and loop forever, so it is
    // reported as ERROR_WRITE_FAULT.
    if (n == 0) {
      ::SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    done += n;
  }
  return true;
}

}  // namespace

// State shared by open, write, commit and abandon; an INVALID_HANDLE_VALUE handle means never
// opened or already finished.
struct OutputFile::Impl {
  HANDLE handle = INVALID_HANDLE_VALUE;
  bool standard_output = false;
  bool temporary = false;  // handle is a new file beside `path`
  std::string path, temp;
  // Collects written bytes until it reaches 64 KiB, when write flushes it.
  std::string buffer;
  bool wrote = false;  // bytes have reached the destination
  DWORD error = 0;  // the first write's failure
  bool done = false;

  // Sets `wrote` whenever bytes were buffered, even if writing them then fails. After the first
  // failure nothing more is written, but the buffer is still emptied, so the error stays and later
  // calls return false.
  bool flush() {
    wrote = wrote || !buffer.empty();
    if (error == 0 && !write_all(handle, buffer)) error = ::GetLastError();
    buffer.clear();
    return error == 0;
  }
};

OutputFile::OutputFile() : impl_(std::make_unique<Impl>()) {}
// An output that was never committed is abandoned, so its temporary file is deleted; after commit,
// `done` makes this do nothing.
OutputFile::~OutputFile() { abandon(); }

bool OutputFile::in_place() const { return !impl_->temporary; }
// Bytes in a temporary file have not reached the destination until commit moves it, so only
// in-place outputs report them.
bool OutputFile::wrote() const { return impl_->wrote && !impl_->temporary; }

std::string OutputFile::open(const std::string& path) {
  Impl& o = *impl_;
  o.path = path;
  // "-" means standard output; its handle is not closed by commit or abandon.
  if (path == "-") {
    o.handle = ::GetStdHandle(STD_OUTPUT_HANDLE);
    o.standard_output = true;
    return {};
  }
  // A directory is refused before anything is created.
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return failed("cannot write", path, ERROR_DIRECTORY);
  // The existing path is opened only to learn its type: a device (not FILE_TYPE_DISK) keeps this
  // handle and is written in place. A disk file's handle is closed, and a path that cannot be
  // opened falls through as well; both get a new file beside them.
  if (HANDLE existing = ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      existing != INVALID_HANDLE_VALUE) {
    if (::GetFileType(existing) != FILE_TYPE_DISK) {
      o.handle = existing;
      return {};
    }
    ::CloseHandle(existing);
  }
  // Splits at the last / or \; a path ending in a separator has no base name and is refused.
  const std::size_t slash = path.find_last_of("/\\");
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (base.empty()) return path + ": not a file name";
  const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  // The temporary name is ".base.PID-attempt" in the target's directory, e.g. "out\page.html" in
  // process 42 first tries "out\.page.html.42-0". CREATE_NEW fails with ERROR_FILE_EXISTS when the
  // name is taken, and the next attempt number is tried; any other error, or a 100th taken name,
  // ends the search.
  for (unsigned attempt = 0; o.handle == INVALID_HANDLE_VALUE; ++attempt) {
    o.temp = dir + "." + base + "." + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(attempt);
    o.handle = ::CreateFileA(o.temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (o.handle == INVALID_HANDLE_VALUE && (::GetLastError() != ERROR_FILE_EXISTS || attempt == 99))
      return failed("cannot create a file beside it", path, ::GetLastError());
  }
  o.temporary = true;
  return {};
}

bool OutputFile::write(std::string_view bytes) {
  Impl& o = *impl_;
  // After a failure, or when not open, bytes are not buffered at all.
  if (o.error != 0 || o.handle == INVALID_HANDLE_VALUE) return false;
  o.buffer.append(bytes);
  // Short writes only accumulate; a flush happens once the buffer holds 65536 bytes or more, and
  // its failure makes this return false.
  return o.buffer.size() < (std::size_t{1} << 16) || o.flush();
}

std::string OutputFile::commit() {
  Impl& o = *impl_;
  // Committing an output that was never opened, or a second time, reports no error.
  if (o.handle == INVALID_HANDLE_VALUE || o.done) return {};
  // The flush result is read from o.error; a write failure takes precedence over a later close
  // failure.
  o.flush();
  DWORD error = o.error;
  o.done = true;
  if (!o.standard_output && !::CloseHandle(o.handle) && error == 0) error = ::GetLastError();
  o.handle = INVALID_HANDLE_VALUE;
  // In place there is nothing to move; the error names "standard output" or the path.
  if (!o.temporary)
    return error == 0 ? std::string() : failed("cannot write", o.standard_output ? "standard output" : o.path, error);
  // The target is replaced only if every write and the close succeeded; on any failure the
  // temporary file is deleted and the target is left as it was.
  if (error == 0 && !::MoveFileExA(o.temp.c_str(), o.path.c_str(), MOVEFILE_REPLACE_EXISTING)) error = ::GetLastError();
  if (error != 0) {
    ::DeleteFileA(o.temp.c_str());
    return failed("cannot write", o.path, error);
  }
  return {};
}

void OutputFile::abandon() {
  Impl& o = *impl_;
  if (o.handle == INVALID_HANDLE_VALUE || o.done) return;
  o.done = true;
  if (!o.standard_output) ::CloseHandle(o.handle);
  o.handle = INVALID_HANDLE_VALUE;
  // Only a temporary file is deleted; bytes already written to a device stay written.
  if (o.temporary) ::DeleteFileA(o.temp.c_str());
}

// The write's result is not checked because commit reports the stored error; an empty string means
// the whole content was written.
std::string write_whole_file(const std::string& path, std::string_view content) {
  OutputFile out;
  if (std::string why = out.open(path); !why.empty()) return why;
  out.write(content);
  return out.commit();
}

// Compares volume serial number and file index, so two spellings or hard links of one file are
// caught. An output that cannot be opened, such as one not yet made, cannot clash; "-" inputs and
// inputs that cannot be opened are skipped. Access 0 with FILE_FLAG_BACKUP_SEMANTICS also lets a
// directory be opened.
std::string refuse_same_file(const std::string& output, const std::vector<std::string>& inputs) {
  if (output == "-") return {};
  const auto identity = [](const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
    HANDLE h = ::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const bool ok = ::GetFileInformationByHandle(h, &info) != 0;
    ::CloseHandle(h);
    return ok;
  };
  BY_HANDLE_FILE_INFORMATION out;
  if (!identity(output, out)) return {};
  for (const std::string& input : inputs) {
    BY_HANDLE_FILE_INFORMATION in;
    if (input == "-" || !identity(input, in)) continue;
    if (in.dwVolumeSerialNumber == out.dwVolumeSerialNumber && in.nFileIndexHigh == out.nFileIndexHigh &&
        in.nFileIndexLow == out.nFileIndexLow)
      return output + ": is the same file as the input " + input + "; nothing written";
  }
  return {};
}

// Puts standard input into binary mode so its bytes are read with no CR LF translation; the
// previous mode returned by _setmode is discarded.
void read_standard_input_as_bytes() { (void)::_setmode(::_fileno(stdin), _O_BINARY); }

}  // namespace laplace::view
