// The two decimal characters of every number from 0 to 99, "00" to "99", for
// writing numbers two digits at a time.
#pragma once

namespace laplace::numbers {

inline constexpr char DIGIT_PAIRS[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";
static_assert(sizeof DIGIT_PAIRS == 201);

}  // namespace laplace::numbers
