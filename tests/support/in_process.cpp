/*
 * Each run gets a fresh program on its own fake platform; the fake's end of process arrives as
 * ProcessEnded, whose status becomes the run's result.
 */
#include "tests/support/in_process.h"

namespace laplace::testing {

int Program::run() {
  try {
    app::run_program(*program, platform);
  } catch (const ProcessEnded& ended) {
    return ended.status;
  }
}

StartedProgram::StartedProgram() { app::start_up(*program, platform); }

Session run_redirected(const std::string& input, std::uint64_t piece_seed) {
  Program p;
  p.platform.input = input;
  p.platform.piece_seed = piece_seed;
  const int status = p.run();
  return {p.platform.out, p.platform.err, status};
}

Session run_at_console(const std::string& input) {
  Program p;
  p.platform.input = input;
  p.platform.input_is_character_device = true;
  p.platform.output_is_character_device = true;
  // Together these match a terminal: both handles are devices and each read delivers one line.
  p.platform.line_at_a_time = true;
  const int status = p.run();
  return {p.platform.out, p.platform.err, status};
}

}  // namespace laplace::testing
