// The floating-point environment: IEEE double arithmetic, rounding to nearest,
// and traps for invalid operation, division by zero and overflow on a store
// into a 32-bit real.
//
// The traps are realised by checks in each operation rather than by the
// hardware: a condition found by an operation becomes pending, and a pending
// trap is taken when the next floating-point operation begins, which is the
// moment the program's reports depend on.
#pragma once

#include <cfloat>
#include <cstdint>

static_assert(FLT_EVAL_METHOD == 0,
              "every double operation must round to double precision; this "
              "target keeps excess precision and would print other digits");

namespace laplace::runtime {

struct RunTime;

// The conditions that trap; the other IEEE conditions deliver their default
// result and the computation goes on.
enum class TrapKind : std::uint8_t { invalid, divide_by_zero, overflow };

// All zero at the start: no traps, nothing pending. Double precision and
// rounding to nearest need no setting (see the assertion above).
struct FloatEnvironment {
  bool traps_enabled = false;
  bool has_pending = false;
  TrapKind pending = TrapKind::invalid;
};

// traps_enabled true, for invalid operation, division by zero and overflow.
void set_float_environment(RunTime& rt);

// has_pending false: a condition found before this point is forgotten.
void clear_pending_float_trap(RunTime& rt);

// The floating-point error report for `kind`; ends the process.
[[noreturn]] void report_float_trap(RunTime& rt, TrapKind kind);

// Takes the pending trap (there is one) at the start of an operation.
[[noreturn]] void take_pending_trap(RunTime& rt);

// The operations themselves, with their checks, are in float_arithmetic.h.

}  // namespace laplace::runtime
