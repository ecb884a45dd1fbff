#include "runtime/termination.h"

#include "runtime/run_time.h"

namespace laplace::runtime {

bool register_exit_action(RunTime& rt, ExitAction action) {
  ExitActionList& list = rt.exit_actions;
  if (list.count == ExitActionList::CAPACITY) return false;
  list.actions[static_cast<std::size_t>(list.count++)] = action;
  return true;
}

void exit_program(RunTime& rt, std::int32_t status) {
  if (rt.terminating) rt.platform->end_process(rt.exit_status);
  rt.terminating = true;
  rt.exit_status = status;
  ExitActionList& list = rt.exit_actions;
  while (list.count > 0) {
    // Taken off the list before it runs, so that no action runs twice.
    const ExitAction action = list.actions[static_cast<std::size_t>(--list.count)];
    action.run(action.subject);
  }
  rt.platform->end_process(status);
}

}  // namespace laplace::runtime
