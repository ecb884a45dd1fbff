// Every error the program reports: its number and the text of the report's
// message line, in the order and with the words of laplace(1)'s DIAGNOSTICS.
// The letter and the word before them (READ, WRITE, MATH) come from where
// the error is raised (error_reports.h).
#pragma once

#include <cstdint>
#include <string_view>

namespace laplace::runtime {

struct ErrorMessage {
  std::int32_t number;    // four digits
  std::string_view text;  // one line, without its line end
};

namespace message {

// Errors in an answer: F, READ(CON).
inline constexpr ErrorMessage END_OF_INPUT{6501, "the input ended before the answer was given"};
inline constexpr ErrorMessage READ_FAILED{6500, "the answer could not be read from the input"};
inline constexpr ErrorMessage LINE_TOO_LONG{
    6407, "the line typed is too long: at most 132 bytes fit, its line end included"};
inline constexpr ErrorMessage BAD_REPEAT_COUNT{6502, "a repeat count before * must be a whole number above 0"};
inline constexpr ErrorMessage SECOND_REPEAT_COUNT{6503, "an answer may hold only one repeat count (one *)"};
inline constexpr ErrorMessage QUOTED_NUMBER{6504, "a number was expected, but the answer is in quotes or parentheses"};
inline constexpr ErrorMessage INTEGER_OUT_OF_RANGE{
    6100, "the whole number typed is too large: it must lie between -2147483648 and 2147483647"};
inline constexpr ErrorMessage INTEGER_BAD_CHARACTER{
    6101, "a whole number was expected, but the answer holds a character that is not a digit"};
inline constexpr ErrorMessage SECOND_RADIX_MARK{6302, "a whole number may hold only one # between its base and its digits"};
inline constexpr ErrorMessage BAD_BASE{6303, "the base before # must be from 2 to 36"};
inline constexpr ErrorMessage REAL_BEYOND_DOUBLE{6102, "the number typed is too large to be held at all"};
inline constexpr ErrorMessage REAL_NOT_A_NUMBER{6103, "a number was expected, but the answer is not one"};
inline constexpr ErrorMessage REAL_BEYOND_SINGLE{6104, "the number typed is too large: its size must not exceed 3.402823E+38"};

// Errors in writing the output: F, WRITE(CON).
inline constexpr ErrorMessage DEVICE_FULL{6422, "the output could not be written: the disk or device is full"};
inline constexpr ErrorMessage ACCESS_DENIED{6421, "the output could not be written: access was denied"};
inline constexpr ErrorMessage OUTPUT_UNUSABLE{
    6423, "the output could not be written: standard output is closed or no longer usable"};

// Arithmetic errors: M, MATH.
inline constexpr ErrorMessage FLOAT_INVALID{6101, "floating-point error: invalid"};
inline constexpr ErrorMessage FLOAT_DIVIDE_BY_ZERO{6103, "floating-point error: divide by zero"};
inline constexpr ErrorMessage FLOAT_OVERFLOW{6104, "floating-point error: overflow"};

}  // namespace message

}  // namespace laplace::runtime
