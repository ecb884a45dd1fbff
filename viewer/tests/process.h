// Running the programs under test (through the test support's process
// runner); the test support's files and scratch folders.
#pragma once

#include <string>
#include <vector>

#include "tests/support/files.h"

namespace laplace::view::testing {

struct Outcome {
  std::string out;
  std::string err;
  int status = -1;  // the exit status; -1 when a signal ended it
};

// Runs argv[0] (a path) with the rest as arguments. Standard input is a pipe
// holding `input` and then closed; standard output and error are captured.
Outcome run(const std::vector<std::string>& argv, const std::string& input = "");

// The built programs.
std::string laplace_program();
std::string view_program();

// Runs laplace with `answers` typed on a pipe and returns its standard output.
std::string run_laplace(const std::string& answers);

// Runs laplace with `answers` on a pipe, its standard error mixed into its
// standard output as `laplace > run.txt 2>&1` captures them; the run must
// end with `status`.
std::string run_laplace_captured(const std::string& answers, int status);

// Runs laplace on a real pseudo-terminal, typing each line of `answers`
// once the program waits for it, and returns everything the terminal
// showed (the run must end by itself): the program's lines (CR CR LF, as
// the terminal turns the program's CR LF into it), each typed line's echo
// (CR LF) and any report.
std::string run_laplace_at_terminal(const std::string& answers);

using laplace::testing::read_file;
using laplace::testing::ScratchDir;
using laplace::testing::write_file;

// The lines of `text`, each without its LF or CR LF.
std::vector<std::string> lines_of(const std::string& text);

}  // namespace laplace::view::testing
