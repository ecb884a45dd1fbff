// Debian's emscripten 3.1.x comes with a C++ library whose <charconv> reads
// no floating-point numbers and writes none with a precision. Its C library's
// strtod and printf round correctly, so they give the digits that
// std::from_chars and std::to_chars give (which are defined by them).
// Included ahead of every source of the WebAssembly build.
#pragma once

#include <charconv>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 200000
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace std {

// The general form only (digits, a point, an exponent), as the C library
// reads it; no leading blanks or "+", as std::from_chars.
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
  char text[128];
  const auto size = static_cast<std::size_t>(last - first);
  if (size == 0 || size >= sizeof text || *first == ' ' || *first == '+' || *first == '\t')
    return {first, errc::invalid_argument};
  std::memcpy(text, first, size);
  text[size] = '\0';
  char* end = nullptr;
  errno = 0;
  const double read = std::strtod(text, &end);
  if (end == text) return {first, errc::invalid_argument};
  const char* stop = first + (end - text);
  if (errno == ERANGE && std::isinf(read)) return {stop, errc::result_out_of_range};
  value = read;
  return {stop, errc{}};
}

// As printf's %.*g, %.*f, %.*e or %.*a with `precision`.
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format, int precision) {
  const char* form = format == chars_format::fixed        ? "%.*f"
                     : format == chars_format::scientific ? "%.*e"
                     : format == chars_format::hex        ? "%.*a"
                                                          : "%.*g";
  char text[400];
  const int size = std::snprintf(text, sizeof text, form, precision, value);
  if (size < 0 || static_cast<std::size_t>(size) >= sizeof text || size > last - first) return {last, errc::value_too_large};
  std::memcpy(first, text, static_cast<std::size_t>(size));
  return {first + size, errc{}};
}

}  // namespace std
#endif
