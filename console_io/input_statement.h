// Input statements: begin_input, one get call per receiving variable, end_input.
// A call that refuses the answer ends the statement: its caller makes no
// further call of it and ends the program with the refusal's error.
#pragma once

#include <cstdint>

#include "console_io/input_result.h"

namespace laplace::console_io {

struct ConsoleIo;

void begin_input(ConsoleIo& io);
InputResult get_integer(ConsoleIo& io, std::int32_t& variable);
InputResult get_real(ConsoleIo& io, float& variable);
InputResult get_text(ConsoleIo& io, char* variable, std::int32_t length);
InputResult end_input(ConsoleIo& io);

}  // namespace laplace::console_io
