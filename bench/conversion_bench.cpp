// The conversions of typed answers: real texts to the nearest 64-bit real and
// on to a 32-bit variable, and integer texts with and without radix notation.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "bench/bench_support.h"
#include "numbers/integer_conversion.h"
#include "numbers/real_conversion.h"

namespace {

using laplace::numbers::convert_integer_text;
using laplace::numbers::convert_real_text;
using laplace::numbers::store_real32;

// `name` becomes the benchmark's name suffix; `text` is the answer given to the conversion.
struct Answer {
  const char* name;
  const char* text;
};

// What people type for a spacing, and digit strings as long as a record
// allows.
const Answer REAL_ANSWERS[] = {
    {"0.25", "0.25"},
    {"0.1", "0.1"},
    {"1.5D0", "1.5D0"},
    {"100", "100"},
    {"-3.75E-2", "-3.75E-2"},
    {"1.0E-20", "1.0E-20"},
    {"pi_60_digits",
     "3.14159265358979323846264338327950288419716939937510582097494"},
    {"digits_120_E-100",
     "123456789012345678901234567890123456789012345678901234567890"
     "123456789012345678901234567890123456789012345678901234567890E-100"},
};

const Answer INTEGER_ANSWERS[] = {
    {"100", "100"},
    {"0", "0"},
    {"-5", "-5"},
    {"2147483647", "2147483647"},
    {"16#FF", "16#FF"},
    {"2#binary_31_ones", "2#1111111111111111111111111111111"},
    {"zeros_120_then_100",
     "000000000000000000000000000000000000000000000000000000000000"
     "000000000000000000000000000000000000000000000000000000000100"},
};

// Measures one conversion of `text` per iteration with any of the three converters, since each
// takes the text and its length.
template <typename Convert>
void convert_each(benchmark::State& state, const char* text, Convert convert) {
  // Measured once, outside the timed loop.
  const std::size_t length = std::strlen(text);
  for (auto _ : state) {
    // Hides `text` from the optimiser so the conversion is not hoisted out of the loop, and the
    // result is marked used so it is not dropped.
    benchmark::DoNotOptimize(text);
    auto result = convert(text, length);
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  // Bytes are the characters of the answer, so texts of different lengths compare by throughput.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(length));
}

// Runs during static initialisation, before the benchmark main starts; the flag exists only so the
// registering lambda is called.
const bool registered = [] {
  for (const Answer& a : REAL_ANSWERS) {
    // Each lambda captures the pointer to its string literal, which lives as long as the program.
    benchmark::RegisterBenchmark((std::string("convert_real_text/") + a.name).c_str(),
                                 [text = a.text](benchmark::State& s) {
                                   convert_each(s, text, convert_real_text);
                                 })
        ->Apply(laplace::bench::with_spread);
  }
  // The same real answers again, now carried on to a 32-bit variable, so this cost can be set
  // against convert_real_text's.
  for (const Answer& a : REAL_ANSWERS) {
    benchmark::RegisterBenchmark((std::string("store_real32/") + a.name).c_str(),
                                 [text = a.text](benchmark::State& s) {
                                   convert_each(s, text, store_real32);
                                 })
        ->Apply(laplace::bench::with_spread);
  }
  // Integer answers, with and without radix notation.
  for (const Answer& a : INTEGER_ANSWERS) {
    benchmark::RegisterBenchmark((std::string("convert_integer_text/") + a.name).c_str(),
                                 [text = a.text](benchmark::State& s) {
                                   convert_each(s, text, convert_integer_text);
                                 })
        ->Apply(laplace::bench::with_spread);
  }
  return true;
}();

}  // namespace
