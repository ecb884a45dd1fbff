// The Windows half's reading of ReadFile's and WriteFile's error codes, which
// decides the same cases as the Linux half: a full disk and access denied
// are their own errors, a reader that has gone ends the program as a filter,
// an interrupted transfer is made again, a pipe in no-wait mode is waited
// for, and any other write failure (an invalid or closed handle) makes the
// output unusable. The codes are written as numbers, as winerror.h gives them.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/win32_errors.h"

namespace laplace::platform::win32 {
namespace {

struct WriteCase {
  std::uint32_t code;
  const char* name;
  WriteErrorClass what;
  WriteFailure failure;
};

constexpr WriteCase WRITE_CASES[] = {
    {112, "ERROR_DISK_FULL", WriteErrorClass::failure, WriteFailure::device_full},
    {39, "ERROR_HANDLE_DISK_FULL", WriteErrorClass::failure, WriteFailure::device_full},
    {5, "ERROR_ACCESS_DENIED", WriteErrorClass::failure, WriteFailure::access_denied},
    {33, "ERROR_LOCK_VIOLATION", WriteErrorClass::failure, WriteFailure::access_denied},
    {109, "ERROR_BROKEN_PIPE", WriteErrorClass::reader_gone, WriteFailure::other},
    {232, "ERROR_NO_DATA", WriteErrorClass::reader_gone, WriteFailure::other},
    {233, "ERROR_PIPE_NOT_CONNECTED", WriteErrorClass::reader_gone, WriteFailure::other},
    {995, "ERROR_OPERATION_ABORTED", WriteErrorClass::retry, WriteFailure::none},
    {6, "ERROR_INVALID_HANDLE", WriteErrorClass::failure, WriteFailure::other},
    {21, "ERROR_NOT_READY", WriteErrorClass::failure, WriteFailure::other},
    {31, "ERROR_GEN_FAILURE", WriteErrorClass::failure, WriteFailure::other},
    {0, "ERROR_SUCCESS", WriteErrorClass::failure, WriteFailure::other},
};

TEST(Win32WriteErrors, EachCodeTakesTheDecisionOfItsCase) {
  for (const WriteCase& c : WRITE_CASES) {
    const ClassifiedWriteError e = classify_write_error(c.code);
    EXPECT_EQ(e.what, c.what) << c.name;
    EXPECT_EQ(e.failure, c.failure) << c.name;
  }
}

struct ReadCase {
  std::uint32_t code;
  const char* name;
  ReadErrorClass what;
};

constexpr ReadCase READ_CASES[] = {
    {109, "ERROR_BROKEN_PIPE", ReadErrorClass::end_of_input},
    {38, "ERROR_HANDLE_EOF", ReadErrorClass::end_of_input},
    {995, "ERROR_OPERATION_ABORTED", ReadErrorClass::retry},
    {232, "ERROR_NO_DATA", ReadErrorClass::would_block},
    {6, "ERROR_INVALID_HANDLE", ReadErrorClass::failure},
    {5, "ERROR_ACCESS_DENIED", ReadErrorClass::failure},
    {21, "ERROR_NOT_READY", ReadErrorClass::failure},
};

TEST(Win32ReadErrors, EachCodeTakesTheDecisionOfItsCase) {
  for (const ReadCase& c : READ_CASES) EXPECT_EQ(classify_read_error(c.code), c.what) << c.name;
}

}  // namespace
}  // namespace laplace::platform::win32
