// What an input statement, or one step of it, did with the answer: read it,
// or refused it with the run-time error that the program then ends with.
// The statements only report; the dialogue raises the error (one way out),
// and laplace-view's reader formats the report the program would write.
#pragma once

#include "runtime/error_messages.h"

namespace laplace::console_io {

struct [[nodiscard]] InputResult {
  bool refused = false;
  runtime::ErrorMessage error{};  // when refused
};

inline constexpr InputResult ANSWER_READ{};

constexpr InputResult refusal(runtime::ErrorMessage error) { return {true, error}; }

}  // namespace laplace::console_io
