// Debian's emscripten 3.1.x comes with a C++ library whose <charconv> reads
// no floating-point numbers and writes none with a precision. Its C library's
// strtod and printf round correctly, so they give the digits that
// std::from_chars and std::to_chars give (which are defined by them). strtod
// works in 128-bit reals, which WebAssembly emulates slowly; a number of at
// most 19 digits whose digits and power of ten are exact doubles is read
// with one multiplication or division instead, which rounds once and so
// gives the same double (Clinger's fast path). Included ahead of every
// source of the WebAssembly build.
#pragma once

#include <charconv>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 200000
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace std {

// The general form only (digits, a point, an exponent), as the C library
// reads it; no leading blanks or "+", as std::from_chars.
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
  {
    static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* at = first;
    const bool negative = at != last && *at == '-';
    if (negative) ++at;
    std::uint64_t digits = 0;
    int count = 0, scale = 0, seen = 0;
    bool point = false;
    for (; at != last; ++at) {
      if (*at == '.' && !point) {
        point = true;
      } else if (*at >= '0' && *at <= '9') {
        ++seen;
        if (digits == 0 && *at == '0') {
          if (point) --scale;
          continue;
        }
        if (++count > 19) break;
        digits = digits * 10 + static_cast<std::uint64_t>(*at - '0');
        if (point) --scale;
      } else {
        break;
      }
    }
    int exponent = 0;
    bool exponent_read = true;
    if (count <= 19 && at != last && (*at == 'e' || *at == 'E')) {
      const char* e = at + 1;
      const bool minus = e != last && *e == '-';
      if (e != last && (*e == '-' || *e == '+')) ++e;
      exponent_read = e != last && *e >= '0' && *e <= '9';
      for (; exponent_read && e != last && *e >= '0' && *e <= '9' && exponent < 1000; ++e) exponent = exponent * 10 + (*e - '0');
      if (exponent_read && (e == last || *e < '0' || *e > '9')) {
        at = e;
        if (minus) exponent = -exponent;
      } else {
        exponent_read = false;
      }
    }
    const int power = scale + exponent;
    if (seen > 0 && count <= 19 && exponent_read && digits <= (std::uint64_t{1} << 53) && power >= -22 && power <= 22) {
      double v = static_cast<double>(digits);
      v = power < 0 ? v / powers[-power] : v * powers[power];
      value = negative ? -v : v;
      return {at, errc{}};
    }
  }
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
