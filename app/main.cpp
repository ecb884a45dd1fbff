// laplace: the velocity potential of Laplace's equation on a 7 x 5 grid.
#include "app/program.h"

namespace {

// Static, so that the program's state is there before main and nothing is
// allocated to make it.
laplace::app::Program program(laplace::platform::system_platform());

}  // namespace

int main() {
  // The set-up writes every layer of the grid.
  program.run_time.platform.prepare_for_writing(&program.solver, sizeof program.solver);
  laplace::app::run_program(program);
}
