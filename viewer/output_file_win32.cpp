// Windows's way of writing the page all at once: a new file beside the
// target, moved over it only when every byte is written. Bytes go out as
// they are (no newline translation), to a file or to standard output.
#include "viewer/output_file.h"

#include <windows.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>

#include <string>

namespace laplace::view {
namespace {

std::string system_message(DWORD error) {
  char text[512];
  DWORD n = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             error, 0, text, sizeof text, nullptr);
  while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == '.')) --n;
  if (n == 0) return "error " + std::to_string(error);
  return std::string(text, n);
}

std::string failed(const std::string& what, const std::string& path, DWORD error) {
  return path + ": " + what + ": " + system_message(error);
}

// Writes everything to `handle`; false with the error in GetLastError.
bool write_all(HANDLE handle, std::string_view content) {
  std::size_t done = 0;
  while (done < content.size()) {
    const std::size_t left = content.size() - done;
    const DWORD chunk = static_cast<DWORD>(left < (DWORD{1} << 30) ? left : (DWORD{1} << 30));
    DWORD n = 0;
    if (!::WriteFile(handle, content.data() + done, chunk, &n, nullptr)) return false;
    if (n == 0) {
      ::SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    done += n;
  }
  return true;
}

}  // namespace

std::string write_whole_file(const std::string& path, std::string_view content) {
  if (path == "-") {
    if (!write_all(::GetStdHandle(STD_OUTPUT_HANDLE), content)) {
      return failed("cannot write", "standard output", ::GetLastError());
    }
    return {};
  }
  const std::size_t slash = path.find_last_of("/\\");
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (base.empty()) return path + ": not a file name";
  const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  HANDLE file = INVALID_HANDLE_VALUE;
  std::string temp;
  for (unsigned attempt = 0; file == INVALID_HANDLE_VALUE; ++attempt) {
    temp = dir + "." + base + "." + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(attempt);
    file = ::CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && (::GetLastError() != ERROR_FILE_EXISTS || attempt == 99)) {
      return failed("cannot create a file beside it", path, ::GetLastError());
    }
  }
  DWORD error = 0;
  if (!write_all(file, content)) error = ::GetLastError();
  if (!::CloseHandle(file) && error == 0) error = ::GetLastError();
  if (error == 0 && !::MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    error = ::GetLastError();
  }
  if (error != 0) {
    ::DeleteFileA(temp.c_str());
    return failed("cannot write", path, error);
  }
  return {};
}

void read_standard_input_as_bytes() { (void)::_setmode(::_fileno(stdin), _O_BINARY); }

}  // namespace laplace::view
