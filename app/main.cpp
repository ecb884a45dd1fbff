// laplace: the velocity potential of Laplace's equation on a 7 x 5 grid.
#include "app/program.h"

namespace {

constinit laplace::app::Program program;

}  // namespace

int main() {
  laplace::platform::Platform& system = laplace::platform::system_platform();
  // The set-up writes every layer of the grid.
  system.prepare_for_writing(&program.solver, sizeof program.solver);
  laplace::app::run_program(program, system);
}
