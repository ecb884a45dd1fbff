// The run-time's state: the platform it ends the process through, the exit
// actions, the exit in progress and the floating-point environment. The
// program has one instance; tests make fresh ones.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "runtime/float_environment.h"
#include "runtime/termination.h"

namespace laplace::runtime {

// Every member starts as zero (zero-initialised even as a local), so that the program's state needs no bytes in
// the executable; start-up binds the platform.
struct RunTime {
  platform::Platform* platform = nullptr;
  ExitActionList exit_actions{};
  FloatEnvironment float_environment{};
  // Set once exit_program has begun; `exit_status` is then the status the
  // process ends with, whatever happens in the exit actions.
  bool terminating = false;
  std::int32_t exit_status = 0;
};

}  // namespace laplace::runtime
