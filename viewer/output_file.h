// Writing an output all at once, as careful tools do: a regular file is
// replaced atomically by a new file written beside it (with the old file's
// mode, or the umask's for a new one), a symbolic link is followed and stays
// a link, and a device, a FIFO or standard output is written in place.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace laplace::view {

// Writes `content` to `path` ("-": standard output). Returns an empty string
// on success, else what went wrong; a regular file is then untouched and no
// new file is left behind.
std::string write_whole_file(const std::string& path, std::string_view content);

// An empty string unless `output` names the same file as one of `inputs`
// ("-" is never the same), else the message that refuses it.
std::string refuse_same_file(const std::string& output, const std::vector<std::string>& inputs);

// Makes standard input deliver its bytes untranslated, as files are read:
// CR LF stays CR LF on every system.
void read_standard_input_as_bytes();

}  // namespace laplace::view
