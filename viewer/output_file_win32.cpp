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
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return failed("cannot write", path, ERROR_DIRECTORY);
  if (HANDLE existing = ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      existing != INVALID_HANDLE_VALUE) {
    if (::GetFileType(existing) != FILE_TYPE_DISK) {
      DWORD error = write_all(existing, content) ? 0 : ::GetLastError();
      if (!::CloseHandle(existing) && error == 0) error = ::GetLastError();
      return error == 0 ? std::string() : failed("cannot write", path, error);
    }
    ::CloseHandle(existing);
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

void read_standard_input_as_bytes() { (void)::_setmode(::_fileno(stdin), _O_BINARY); }

}  // namespace laplace::view
