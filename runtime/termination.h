// The one way out of the process: exit actions, then the end with a status.
#pragma once

#include <array>
#include <cstdint>

namespace laplace::runtime {

struct RunTime;

// Something to do once when the program ends, before the process goes:
// `run(subject)`. A plain pair, so that a list of them starts as zeros.
struct ExitAction {
  void (*run)(void* subject) = nullptr;
  void* subject = nullptr;
};

struct ExitActionList {
  static constexpr int CAPACITY = 4;
  std::array<ExitAction, CAPACITY> actions{};
  int count = 0;
};

// Appends `action`; false when the list is full.
bool register_exit_action(RunTime& rt, ExitAction action);

// Runs the exit actions last registered first, then ends the process with
// `status`. Entered again from an exit action (a report raised while
// terminating), it ends the process at once with the status already in force.
[[noreturn]] void exit_program(RunTime& rt, std::int32_t status);

}  // namespace laplace::runtime
