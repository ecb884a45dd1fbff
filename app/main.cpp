// laplace: the velocity potential of Laplace's equation on a 7 x 5 grid.
#include "app/program.h"
#include "platform/system_platform.h"

namespace {

constinit laplace::app::Program program;

}  // namespace

int main() {
  laplace::app::run_program(program, laplace::platform::system_platform());
}
