/*
 * Turns a Reading's kept 32-bit pattern back into the text the run printed, using the program's
 * own editing, and that text into a 64-bit number.
 */
#include "view_core/run_model.h"

#include <limits>

#include "console_io/real_editing.h"
#include "view_core/record_fields.h"

namespace laplace::view {

std::string Reading::text() const {
  if (!shown()) return {};
  const console_io::EditedReal e = console_io::edit_real(bits_);
  return std::string(e.chars.data(), static_cast<std::size_t>(e.length));
}

double Reading::value() const {
  if (!shown()) return std::numeric_limits<double>::quiet_NaN();
  // Parses the edited text instead of widening the bits, so the result is the number the printed
  // digits stand for.
  return read_printed_real(text())->value;
}

}  // namespace laplace::view
