// The two-word 128-bit integer that 32-bit targets use, against the
// compiler's own 128-bit type: every operation on edge values and on random
// ones, bit for bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "console_io/uint128.h"

namespace laplace::console_io {
namespace {

// __extension__ keeps pedantic builds from warning about the non-standard unsigned __int128 type.
__extension__ typedef unsigned __int128 Native;

// Rebuilds the built-in value from the high word (x >> 64) and the low word (the cast to 64 bits);
// portable splits it the other way, with the braces taking the high word first.
Native native(PortableUint128 x) {
  return (Native{static_cast<std::uint64_t>(x >> 64)} << 64) | static_cast<std::uint64_t>(x);
}

PortableUint128 portable(Native x) {
  return {static_cast<std::uint64_t>(x >> 64), static_cast<std::uint64_t>(x)};
}

// One SplitMix64 step: advances state by a fixed increment and mixes it, so seed 12345 gives the
// same values on every run.
std::uint64_t splitmix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9e3779b97f4a7c15u);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
  return z ^ (z >> 31);
}

// Edge values, then random ones of every width from 1 to 128 bits.
std::vector<Native> values() {
  const Native one = 1;
  // Word and half-word boundaries, their neighbours, the top bit and the all-ones value, where
  // carries and borrows cross words.
  std::vector<Native> v = {0, 1, 2, 10, 0xFFFFFFFFu, one << 32, ~std::uint64_t{0}, one << 64,
                           (one << 64) + 1, (one << 127), ~Native{0}, ~Native{0} - 1};
  std::uint64_t state = 12345;
  // 128 widths times 3 values, plus the 12 edges, gives 396 values, so the pair test checks 396 ×
  // 396 pairs.
  for (int bits = 1; bits <= 128; ++bits) {
    for (int k = 0; k < 3; ++k) {
      const Native r = (Native{splitmix(state)} << 64) | splitmix(state);
      // A width of 128 keeps r whole, because shifting one by 128 would be undefined for the
      // built-in type.
      v.push_back(bits == 128 ? r : r & ((one << bits) - 1));
    }
  }
  return v;
}

// Both values compare as 32 hex digits, so a mismatch prints them readably; the 40-byte buffer
// holds those digits and the terminator.
std::string hex(Native x) {
  char text[40];
  std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(x >> 64),
                static_cast<unsigned long long>(x));
  return text;
}

TEST(PortableUint128, ArithmeticAgreesWithTheBuiltInType) {
  const std::vector<Native> v = values();
  for (const Native a : v) {
    for (const Native b : v) {
      const PortableUint128 pa = portable(a), pb = portable(b);
      const std::string where = hex(a) + " " + hex(b);
      ASSERT_EQ(hex(native(pa + pb)), hex(a + b)) << where;
      ASSERT_EQ(hex(native(pa - pb)), hex(a - b)) << where;
      ASSERT_EQ(hex(native(pa * pb)), hex(a * b)) << where;
      ASSERT_EQ(hex(native(pa & pb)), hex(a & b)) << where;
      ASSERT_EQ(hex(native(pa | pb)), hex(a | b)) << where;
      ASSERT_EQ(pa == pb, a == b) << where;
      ASSERT_EQ(pa < pb, a < b) << where;
      ASSERT_EQ(pa >= pb, a >= b) << where;
      // Division by zero is undefined for the built-in type, so it has nothing to compare against.
      if (b != 0) {
        ASSERT_EQ(hex(native(pa / pb)), hex(a / b)) << where;
      }
    }
  }
}

TEST(PortableUint128, ShiftsOfEveryCount) {
  for (const Native a : values()) {
    // Counts stop at 127, since a shift by 128 or more is undefined for the built-in type.
    for (int n = 0; n < 128; ++n) {
      ASSERT_EQ(hex(native(portable(a) << n)), hex(a << n)) << hex(a) << " << " << n;
      ASSERT_EQ(hex(native(portable(a) >> n)), hex(a >> n)) << hex(a) << " >> " << n;
    }
  }
}

TEST(PortableUint128, MixedWithSmallIntegersAsTheBuiltInTypeIs) {
  const PortableUint128 x{0x0123456789ABCDEFu, 0xFEDCBA9876543210u};
  const Native n = native(x);
  EXPECT_EQ(hex(native(10 * x + 7u)), hex(10 * n + 7u));
  EXPECT_EQ(static_cast<std::uint64_t>(x), static_cast<std::uint64_t>(n));
  EXPECT_EQ(hex(native(x / 10)), hex(n / 10));
  EXPECT_TRUE(PortableUint128{0} == 0);
  EXPECT_TRUE(x != 0);
}

}  // namespace
}  // namespace laplace::console_io
