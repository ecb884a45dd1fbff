/*
 * Turns trap conditions into MATH error reports: set_float_environment enables the traps, a
 * pending trap is either forgotten or taken, and taking or reporting one leaves through
 * raise_run_time_error.
 */
#include "runtime/float_environment.h"

#include "runtime/error_reports.h"
#include "runtime/run_time.h"

namespace laplace::runtime {
namespace {

ErrorMessage trap_message(TrapKind kind) {
  switch (kind) {
    case TrapKind::invalid: return message::FLOAT_INVALID;
    case TrapKind::divide_by_zero: return message::FLOAT_DIVIDE_BY_ZERO;
    case TrapKind::overflow: return message::FLOAT_OVERFLOW;
  }
  // Reached only by a value outside the enumeration's three kinds.
  return message::FLOAT_INVALID;
}

}  // namespace

void set_float_environment(RunTime& rt) { rt.float_environment.traps_enabled = true; }

void clear_pending_float_trap(RunTime& rt) { rt.float_environment.has_pending = false; }

void take_pending_trap(RunTime& rt) {
  FloatEnvironment& env = rt.float_environment;
  // Cleared before the report, so no trap is still pending while the exit actions run.
  env.has_pending = false;
  report_float_trap(rt, env.pending);
}

void report_float_trap(RunTime& rt, TrapKind kind) {
  raise_run_time_error(rt, trap_message(kind), StatementContext::math, {});
}

}  // namespace laplace::runtime
