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
  console_io::open_console(program.io, rt);
  runtime::set_float_environment(rt);
  // Nothing is pending in a fresh state; a state used before may hold a trap
  // that its last store left.
  runtime::clear_pending_float_trap(rt);
  // The first action of an empty list: it always has its place.
  (void)runtime::register_exit_action(rt, console_io::console_exit_action(program.io));
}

void run_program(Program& program, platform::Platform& platform) {
  start_up(program, platform);
  runtime::RunTime& rt = program.run_time;
  runtime::exit_program(rt, solver::run_dialogue(program.solver, program.io, rt));
}

}  // namespace laplace::app
