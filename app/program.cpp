#include "app/program.h"

#include "runtime/float_environment.h"
#include "runtime/termination.h"
#include "solver/dialogue.h"

namespace laplace::app {

void start_up(Program& program, platform::Platform& platform) {
  runtime::RunTime& rt = program.run_time;
  // Nothing is obtained here that could fail: every table is part of
  // `program`, which exists before this is entered.
  rt.platform = &platform;
  runtime::initialise_float_precision(rt);
  console_io::open_console(program.io);
  runtime::set_float_environment(rt);
  runtime::clear_float_exceptions(rt);
  if (!runtime::register_exit_action(rt, program.io)) runtime::fatal_start_up_failure(platform);
}

void run_program(Program& program, platform::Platform& platform) {
  start_up(program, platform);
  runtime::exit_program(program.run_time, solver::run_dialogue(program.solver, program.io));
}

}  // namespace laplace::app
