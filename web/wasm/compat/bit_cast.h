// Debian's emscripten 3.1.x comes with a C++ library from before
// std::bit_cast; the compiler has the builtin that it is made of. Included
// ahead of every source of the WebAssembly build; a library that has
// std::bit_cast keeps its own.
#pragma once

#include <version>

#if !defined(__cpp_lib_bit_cast)
#include <type_traits>

namespace std {

template <class To, class From>
  requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}

}  // namespace std
#endif
