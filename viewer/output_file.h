// Writing an output as careful tools do, while it is being made: a regular
// file is written as a new file beside it (with the old file's mode, or the
// umask's for a new one) and renamed over it only when complete, so that it
// is written whole or not at all; a symbolic link is followed and stays a
// link; a device, a FIFO or standard output is written in place as the
// bytes come.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace laplace::view {

class OutputFile {
 public:
  OutputFile();
  ~OutputFile();  // an output that is not committed is abandoned
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Opens `path` ("-": standard output). Returns an empty string, or why
  // it cannot be written.
  std::string open(const std::string& path);
  // More bytes. False once a write has failed; commit() then says why.
  bool write(std::string_view bytes);
  // Completes the output. Returns an empty string, or what went wrong; a
  // regular file is then untouched and no new file is left behind.
  std::string commit();
  // Gives the output up: a regular file is left as it was; of a stream
  // written in place, what is not yet written stays unwritten.
  void abandon();
  // The bytes written reach the destination before commit().
  bool in_place() const;
  // Some bytes have reached a destination written in place.
  bool wrote() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Writes `content` to `path` ("-": standard output) whole or not at all.
// Returns an empty string on success, else what went wrong.
std::string write_whole_file(const std::string& path, std::string_view content);

// An empty string unless `output` names the same file as one of `inputs`
// ("-" is never the same), else the message that refuses it.
std::string refuse_same_file(const std::string& output, const std::vector<std::string>& inputs);

// Makes standard input deliver its bytes untranslated, as files are read:
// CR LF stays CR LF on every system.
void read_standard_input_as_bytes();

}  // namespace laplace::view
