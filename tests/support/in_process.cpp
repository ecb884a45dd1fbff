#include "tests/support/in_process.h"

#include "runtime/float_environment.h"
#include "runtime/termination.h"

namespace laplace::testing {

int Program::run() {
  try {
    app::run_program(*program, platform);
  } catch (const ProcessEnded& ended) {
    return ended.status;
  }
}

void start_without_dialogue(app::Program& program, platform::Platform& platform) {
  runtime::RunTime& rt = program.run_time;
  rt.platform = &platform;
  console_io::open_console(program.io, rt);
  runtime::set_float_environment(rt);
  (void)runtime::register_exit_action(rt, console_io::console_exit_action(program.io));
}

StartedProgram::StartedProgram() { start_without_dialogue(*program, platform); }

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
  p.platform.line_at_a_time = true;
  const int status = p.run();
  return {p.platform.out, p.platform.err, status};
}

}  // namespace laplace::testing
