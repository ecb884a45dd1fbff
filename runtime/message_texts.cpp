/*
 * Gives the message line for a message index: an index the program raises has its own wording in a
 * fixed list, any other valid index gets a generic text picked by the range its error number falls
 * in, and an invalid index gets an empty view.
 */
#include "runtime/message_texts.h"

#include <array>

#include "runtime/error_numbers.h"

namespace laplace::runtime {
namespace {

// Pairs a message index from error_numbers.h with the line shown for it.
struct Text {
  std::int32_t index;
  std::string_view text;
};

// The messages the program can raise, worded for the person at the prompt.
constexpr std::array<Text, 18> RAISED{{
    {message::INTEGER_OUT_OF_RANGE,
     "the whole number typed is too large: it must lie between -2147483648 and 2147483647"},
    {message::INTEGER_BAD_CHARACTER,
     "a whole number was expected, but the answer holds a character that is not a digit"},
    {message::REAL_BEYOND_DOUBLE, "the number typed is too large to be held at all"},
    {message::REAL_NOT_A_NUMBER, "a number was expected, but the answer is not one"},
    {message::REAL_BEYOND_SINGLE,
     "the number typed is too large: its size must not exceed 3.402823E+38"},
    {message::SECOND_RADIX_MARK, "a whole number may hold only one # between its base and its digits"},
    {message::BAD_BASE, "the base before # must be from 2 to 36"},
    {message::LINE_TOO_LONG, "the line typed is too long: at most 132 bytes fit, its line end included"},
    {message::ACCESS_DENIED, "the output could not be written: access was denied"},
    {message::DEVICE_FULL, "the output could not be written: the disk or device is full"},
    {message::OUTPUT_UNUSABLE,
     "the output could not be written: standard output is closed or no longer usable"},
    {message::READ_FAILED, "the answer could not be read from the input"},
    {message::END_OF_INPUT, "the input ended before the answer was given"},
    {message::BAD_REPEAT_COUNT, "a repeat count before * must be a whole number above 0"},
    {message::SECOND_REPEAT_COUNT, "an answer may hold only one repeat count (one *)"},
    {message::QUOTED_NUMBER, "a number was expected, but the answer is in quotes or parentheses"},
    {message::COMPLEX_WITHOUT_COMMA, "a pair of numbers in parentheses needs a comma between them"},
    {message::LOGICAL_NOT_T_OR_F, "a true or false answer must begin with T or F"},
}};

// Every other index belongs to a facility this program does not use; its text
// says which kind of trouble it is, by the range of its number.
std::string_view generic_text(std::int32_t error_number) {
  // Tested in rising order, so each test bounds its range from below by the one before; index 0,
  // whose number is 6096, takes this first text.
  if (error_number < 6200) return "a number in the input could not be converted";
  if (error_number < 6300) return "a formatted statement could not be carried out";
  if (error_number < 6400) return "a value in the input is not allowed here";
  if (error_number < 6500) return "the console could not be used as asked";
  if (error_number < 6600) return "the input could not be read as asked";
  if (error_number < 6700) return "a record number or position is not allowed";
  // From 6700 to 6969 one text is shared; index 94, numbered 6970, falls through to the last.
  if (error_number < 6970) return "the program ran out of a resource it needs";
  return "the program met a condition it cannot handle";
}

}  // namespace

std::string_view message_text(std::int32_t message_index) {
  // Tested before the list, so an out-of-range index gets an empty view, not a generic text.
  if (message_index < 0 || message_index >= MESSAGE_COUNT) return {};
  for (const Text& t : RAISED) {
    if (t.index == message_index) return t.text;
  }
  // For example, index 30 lies in the run from 26, giving offset 304; 6304 falls below 6400, so it
  // gets the text about a value not allowed here.
  return generic_text(error_number_of(message_index));
}

}  // namespace laplace::runtime
