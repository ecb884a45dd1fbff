// Input statements: free-format scanning of typed answers, what each
// statement assigns, what it leaves in the input, and the errors it raises.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "console_io/console_io.h"
#include "console_io/input_statement.h"
#include "tests/support/fake_platform.h"

namespace laplace::testing {
namespace {

// Tests console input statements through a Console fixture wrapped around a fake platform. The
// constructor loads the fake input and the device flags, then opens the console. read runs
// begin_input, one or two get calls chosen by Shape, and end_input, and it returns the exit status
// when a refused answer ends the program. left_over joins what remains unread in the console
// record, in the stream's read-ahead and in the fake platform's input. Parameterized cases compare
// what a statement assigns at a terminal, while the Redirected and Scanning tests follow what
// later statements see and call the console_io functions directly.
enum class Shape { two_reals, one_integer, one_text };

struct Console {
  // All three device flags follow one argument, so each case is either wholly interactive or
  // wholly redirected, and open_console runs only after the fake platform holds its input and
  // flags.
  Console(const std::string& input, bool terminal) {
    platform.input = input;
    platform.input_is_character_device = terminal;
    platform.output_is_character_device = terminal;
    platform.line_at_a_time = terminal;
    console_io::open_console(io, rt);
  }
  // Runs one statement, ending the program on a refused answer as the
  // dialogue does; the exit status if it ended the program.
  std::optional<int> read(Shape shape) {
    // A ProcessEnded raised while the statement runs is caught here, so a test gets an exit status
    // to compare and never an escaping exception.
    try {
      console_io::begin_input(io);
      switch (shape) {
        case Shape::two_reals:
          // dx is read before dy, so a refusal on dy leaves dx assigned;
          // VariablesAssignedBeforeAFailureKeepTheirValues depends on this order.
          end_if_refused(console_io::get_real(io, dx));
          end_if_refused(console_io::get_real(io, dy));
          break;
        case Shape::one_integer: end_if_refused(console_io::get_integer(io, integer)); break;
        case Shape::one_text: end_if_refused(console_io::get_text(io, &answer, 1)); break;
      }
      // end_input is checked as well, so a failure while closing the statement also becomes an
      // exit status.
      end_if_refused(console_io::end_input(io));
    } catch (const ProcessEnded& e) {
      return e.status;
    }
    // nullopt means the statement finished and the program goes on.
    return std::nullopt;
  }
  void end_if_refused(console_io::InputResult r) {
    // Only a refused result raises; a null value such as a lone comma is not refused and leaves
    // the variable at its sentinel.
    if (r.refused) console_io::raise_statement_error(io, r.error);
  }
  // What the next statement would see: the rest of the record, then the rest of the input.
  std::string left_over() const {
    const console_io::ConsoleUnit& u = io.console;
    std::string rest;
    // Bytes from position up to end are the part of the current record that is not yet consumed.
    for (std::int32_t k = u.position; k < u.end; ++k) rest += u.buffer[static_cast<std::size_t>(k)];
    // Redirected input read ahead of the record, then what was never read.
    const console_io::InputStream& s = io.stream;
    // Bytes between start and end were read from the platform ahead of the record but have not
    // been split into records.
    rest.append(s.bytes.data() + s.start, static_cast<std::size_t>(s.end - s.start));
    // For example, in LinesAreConsumedOneStatementAtATime, after two reals are taken from "0.5
    // 0.25 9", these three parts together give "10\n-7\nyes\n".
    return rest + platform.input.substr(platform.input_position);
  }
  FakePlatform platform;
  // platform is declared before rt, so it is already constructed when rt stores its address.
  runtime::RunTime rt{.platform = &platform};
  console_io::ConsoleIo io;
  // Typed uses the same sentinels for its defaults, so a case that expects a variable to stay
  // untouched can leave that field out.
  float dx = -1.0f;  // -1 stands for "unchanged"
  float dy = -1.0f;
  std::int32_t integer = -99;
  char answer = '?';
};

// One row of AtConsole: name becomes the test's name, lines is the whole typed input, and the
// fields that follow are set by position in the order dx, dy, integer, answer, error, reads.
struct Typed {
  const char* name;
  Shape shape;
  std::string lines;
  // The expected values: reals, integer or text; the error number if it fails.
  float dx = -1.0f;
  float dy = -1.0f;
  std::int32_t integer = -99;
  char answer = '?';
  // Zero expects success; any other value expects exit status 1 and "F<error>: READ(CON)" in the
  // error output.
  int error = 0;
  int reads = 1;  // records the statement takes at a console
};

// gtest then prints only the case name for a failing parameter, not the raw bytes of the struct.
void PrintTo(const Typed& t, std::ostream* os) { *os << t.name; }

class AtConsole : public ::testing::TestWithParam<Typed> {};

TEST_P(AtConsole, AssignsAndLeavesAFreshLine) {
  const Typed& t = GetParam();
  Console c(t.lines, /*terminal=*/true);
  const std::optional<int> status = c.read(t.shape);
  // On a failure the assignments are not checked, only the status and the message.
  if (t.error != 0) {
    ASSERT_EQ(status, 1);
    EXPECT_NE(c.platform.err.find("F" + std::to_string(t.error) + ": READ(CON)"), std::string::npos)
        << c.platform.err;
    return;
  }
  ASSERT_EQ(status, std::nullopt) << c.platform.err;
  EXPECT_EQ(c.dx, t.dx);
  EXPECT_EQ(c.dy, t.dy);
  EXPECT_EQ(c.integer, t.integer);
  EXPECT_EQ(c.answer, t.answer);
  // reads counts platform reads; for example, "\n   \n0.5,0.25\n" needs 3, because the two blank
  // records hold no value and are passed over.
  EXPECT_EQ(c.platform.reads, t.reads);
  // At a console a finished statement leaves its record empty.
  EXPECT_EQ(c.io.console.end, 0);
  EXPECT_FALSE(c.io.console.line_open);
}

// The name generator uses each name as a test suffix, so names must be unique identifiers. In
// SignStartsAnExponent, "1+5" is read as 1E+5, which is 100000. Line130Fits has 130 bytes before
// CR LF and is accepted, while one more blank raises 6407.
INSTANTIATE_TEST_SUITE_P(
    TypedLines, AtConsole,
    ::testing::Values(
        Typed{"BlankBetween", Shape::two_reals, "0.5 0.25\n", 0.5f, 0.25f},
        Typed{"TwoLines", Shape::two_reals, "0.5\n0.25\n", 0.5f, 0.25f, -99, '?', 0, 2},
        Typed{"BlankLinesSkipped", Shape::two_reals, "\n   \n0.5,0.25\n", 0.5f, 0.25f, -99, '?', 0, 3},
        Typed{"TabsAreBlanks", Shape::two_reals, "\t0.5\t0.25\n", 0.5f, 0.25f},
        Typed{"ExtraValueDiscarded", Shape::two_reals, "0.5,0.25,7\n", 0.5f, 0.25f},
        Typed{"LeadingCommaIsNull", Shape::two_reals, ",0.25\n", -1.0f, 0.25f},
        Typed{"TwoCommasAreNull", Shape::two_reals, "0.5,,\n", 0.5f, -1.0f},
        Typed{"CommaAfterLineEndValue", Shape::two_reals, "0.5,\n0.25\n", 0.5f, 0.25f, -99, '?', 0, 2},
        Typed{"BlankThenCommaIsOneSeparator", Shape::two_reals, "0.5 , 0.25\n", 0.5f, 0.25f},
        Typed{"RepeatCount", Shape::two_reals, "2*0.5\n", 0.5f, 0.5f},
        Typed{"RepeatOfNullReadsOneMoreLine", Shape::two_reals, "2*\nanything\n", -1.0f, -1.0f, -99, '?', 0, 2},
        Typed{"RepeatOfNullEndedByBlank", Shape::two_reals, "2* \n", -1.0f, -1.0f},
        Typed{"SlashEndsTheStatement", Shape::two_reals, "0.5/\n", 0.5f, -1.0f},
        Typed{"CommaIsNeverADecimalPoint", Shape::two_reals, "1,5\n", 1.0f, 5.0f},
        Typed{"DExponent", Shape::two_reals, "1.5D0 -25E-2\n", 1.5f, -0.25f},
        Typed{"SignStartsAnExponent", Shape::two_reals, "1+5 2\n", 100000.0f, 2.0f},
        Typed{"CrLfLine", Shape::two_reals, "0.5 0.25\r\n", 0.5f, 0.25f},
        Typed{"Integer", Shape::one_integer, "10\n", -1, -1, 10},
        Typed{"IntegerAmongBlanks", Shape::one_integer, "  -7  \n", -1, -1, -7},
        Typed{"IntegerCommaEndsIt", Shape::one_integer, "1,000\n", -1, -1, 1},
        Typed{"IntegerRadix", Shape::one_integer, "16#FF\n", -1, -1, 255},
        Typed{"IntegerLoneMinus", Shape::one_integer, "-\n", -1, -1, 0},
        Typed{"IntegerWithPoint", Shape::one_integer, "1.0\n", -1, -1, -99, '?', 6101},
        Typed{"IntegerQuoted", Shape::one_integer, "'10'\n", -1, -1, -99, '?', 6504},
        Typed{"IntegerParenthesized", Shape::one_integer, "(10)\n", -1, -1, -99, '?', 6504},
        Typed{"RealQuoted", Shape::two_reals, "\"0.5\"\n", -1, -1, -99, '?', 6504},
        Typed{"TextOneLetter", Shape::one_text, "Y\n", -1, -1, -99, 'Y'},
        Typed{"TextFirstLetterOfAWord", Shape::one_text, "yes\n", -1, -1, -99, 'y'},
        Typed{"TextAfterBlanks", Shape::one_text, "  B\n", -1, -1, -99, 'B'},
        Typed{"TextQuoted", Shape::one_text, "'y'\n", -1, -1, -99, 'y'},
        Typed{"TextQuotedBlank", Shape::one_text, "' '\n", -1, -1, -99, ' '},
        Typed{"TextDoubledQuote", Shape::one_text, "''''\n", -1, -1, -99, '\''},
        Typed{"TextEmptyQuotesAreNull", Shape::one_text, "''\n", -1, -1, -99, '?'},
        Typed{"TextCommaIsNull", Shape::one_text, ",\n", -1, -1, -99, '?'},
        Typed{"TextSlashIsNull", Shape::one_text, "/\n", -1, -1, -99, '?'},
        Typed{"TextRepeated", Shape::one_text, "2*A\n", -1, -1, -99, 'A'},
        Typed{"TextRepeatedAfterCount3", Shape::one_text, "3*B\n", -1, -1, -99, 'B'},
        Typed{"TextParenthesized", Shape::one_text, "(C)\n", -1, -1, -99, 'C'},
        Typed{"RepeatCountNotAnInteger", Shape::one_text, "A*\n", -1, -1, -99, '?', 6101},
        Typed{"RepeatCountNotAnIntegerMidWord", Shape::one_text, "A*B\n", -1, -1, -99, '?', 6101},
        Typed{"LoneAsterisk", Shape::one_text, "*\n", -1, -1, -99, '?', 6502},
        Typed{"RepeatCountZero", Shape::one_integer, "0*5\n", -1, -1, -99, '?', 6502},
        Typed{"SecondRepeatCount", Shape::one_integer, "2*3*4\n", -1, -1, -99, '?', 6503},
        Typed{"EmptyLineThenValue", Shape::one_integer, "\n42\n", -1, -1, 42, '?', 0, 2},
        Typed{"CtrlZBeforeLineEnd", Shape::one_integer, "\x1a\r\n", -1, -1, -99, '?', 6501},
        Typed{"EndOfInput", Shape::one_integer, "", -1, -1, -99, '?', 6501},
        Typed{"Line130Fits", Shape::one_text, "Y" + std::string(129, ' ') + "\r\n", -1, -1, -99, 'Y'},
        Typed{"Line131TooLong", Shape::one_text, "Y" + std::string(130, ' ') + "\r\n", -1, -1, -99, '?', 6407}),
    [](const auto& p) { return std::string(p.param.name); });

// The 401-byte first line is accepted when input is redirected. The text read takes 'Y', and the
// rest of that record, "tail" included, is not left for the next statement.
TEST(Redirected, LongLinesAreAcceptedAndTheRestIsLeftForTheNextStatement) {
  Console c("Y" + std::string(400, ' ') + "tail\n12\n", /*terminal=*/false);
  ASSERT_EQ(c.read(Shape::one_text), std::nullopt);
  EXPECT_EQ(c.answer, 'Y');
  EXPECT_EQ(c.left_over(), "12\n");
  ASSERT_EQ(c.read(Shape::one_integer), std::nullopt);
  EXPECT_EQ(c.integer, 12);
  EXPECT_EQ(c.left_over(), "");
}

TEST(Redirected, LinesAreConsumedOneStatementAtATime) {
  // One read takes many lines from a file; each statement takes only its own.
  Console c("0.5 0.25 9\n10\n-7\nyes\n", /*terminal=*/false);
  // The 9 after the two reals is discarded with its record, so the next statement starts at "10".
  ASSERT_EQ(c.read(Shape::two_reals), std::nullopt);
  EXPECT_EQ(c.left_over(), "10\n-7\nyes\n");
  ASSERT_EQ(c.read(Shape::one_integer), std::nullopt);
  EXPECT_EQ(c.integer, 10);
  EXPECT_EQ(c.left_over(), "-7\nyes\n");
  ASSERT_EQ(c.read(Shape::one_integer), std::nullopt);
  EXPECT_EQ(c.integer, -7);
  ASSERT_EQ(c.read(Shape::one_text), std::nullopt);
  EXPECT_EQ(c.answer, 'y');
  EXPECT_EQ(c.left_over(), "");
  // The whole input came from one platform read, yet each statement consumed only its own record.
  EXPECT_EQ(c.platform.reads, 1);
}

TEST(Redirected, ValueEndedByLineEndLeavesTheNextLine) {
  // The second real is found on the next line, and only the line after it is left.
  Console c("0.5\n0.25\nnext\n", /*terminal=*/false);
  ASSERT_EQ(c.read(Shape::two_reals), std::nullopt);
  EXPECT_EQ(c.dx, 0.5f);
  EXPECT_EQ(c.dy, 0.25f);
  EXPECT_EQ(c.left_over(), "next\n");
}

TEST(Redirected, LastLineWithoutLineEnd) {
  // The input ends without a line end, and the value is still taken.
  Console c("17", /*terminal=*/false);
  ASSERT_EQ(c.read(Shape::one_integer), std::nullopt);
  EXPECT_EQ(c.integer, 17);
}

TEST(Redirected, CtrlZLastOnALineEndsTheInput) {
  // The Ctrl-Z comes after "1" but before CR LF, and the statement still ends the program with
  // 6501.
  Console c("1\x1a\r\n", /*terminal=*/false);
  EXPECT_EQ(c.read(Shape::one_integer), 1);
  EXPECT_NE(c.platform.err.find("F6501"), std::string::npos);
}

TEST(Redirected, ValueLongerThanTheValueTextIsNotANumber) {
  // Each case has 300 digits. Integers and repeat counts fail with 6101 and the real fails with
  // 6103, but a 301-byte text word is accepted, and its one-byte variable keeps only 'Q'.
  const std::string digits(300, '1');
  Console a(digits + "\n", false);
  EXPECT_EQ(a.read(Shape::one_integer), 1);
  EXPECT_NE(a.platform.err.find("F6101"), std::string::npos);
  Console b("0." + digits + " 1\n", false);
  EXPECT_EQ(b.read(Shape::two_reals), 1);
  EXPECT_NE(b.platform.err.find("F6103"), std::string::npos);
  Console r(digits + "*5\n", false);
  EXPECT_EQ(r.read(Shape::one_integer), 1);
  EXPECT_NE(r.platform.err.find("F6101"), std::string::npos);
  Console t("Q" + digits + "\n", false);
  EXPECT_EQ(t.read(Shape::one_text), std::nullopt);
  EXPECT_EQ(t.answer, 'Q');
}

TEST(Scanning, QuotedValueGoesOnInTheNextRecordWithoutItsFirstByte) {
  // The continuation record loses its first byte 'X', "ab" and "cd" fill four bytes, and the fifth
  // is blank-filled, both at a terminal and when redirected.
  for (bool terminal : {true, false}) {
    Console c("'ab\nXcd'\n", terminal);
    char text[5] = {'-', '-', '-', '-', '-'};
    console_io::begin_input(c.io);
    EXPECT_FALSE(console_io::get_text(c.io, text, 5).refused);
    EXPECT_FALSE(console_io::end_input(c.io).refused);
    EXPECT_EQ(std::string(text, 5), "abcd ") << "terminal=" << terminal;
  }
}

TEST(Scanning, ParenthesizedValueSpansLinesAndKeepsItsComma) {
  // The comma stays inside the parentheses as text. The second record's first byte, a blank here,
  // is dropped as in the quoted case, which gives "A,B ".
  Console c("(A\n ,B)\n", /*terminal=*/false);
  char text[4] = {'-', '-', '-', '-'};
  console_io::begin_input(c.io);
  EXPECT_FALSE(console_io::get_text(c.io, text, 4).refused);
  EXPECT_FALSE(console_io::end_input(c.io).refused);
  EXPECT_EQ(std::string(text, 4), "A,B ");
}

TEST(Scanning, TextIsBlankFilledAndTruncated) {
  // An unquoted word ends at the blank, so "ab" is padded to "ab  ", and the quoted "xyz12" is cut
  // to the three bytes of second.
  Console c("ab 'xyz12'\n", /*terminal=*/false);
  char first[4] = {'-', '-', '-', '-'};
  char second[3] = {'-', '-', '-'};
  console_io::begin_input(c.io);
  EXPECT_FALSE(console_io::get_text(c.io, first, 4).refused);
  EXPECT_FALSE(console_io::get_text(c.io, second, 3).refused);
  EXPECT_FALSE(console_io::end_input(c.io).refused);
  EXPECT_EQ(std::string(first, 4), "ab  ");
  EXPECT_EQ(std::string(second, 3), "xyz");
}

TEST(Scanning, VariablesAssignedBeforeAFailureKeepTheirValues) {
  // "abc" cannot be read as the second real, so the program ends with dx already 0.5.
  Console c("0.5 abc\n", /*terminal=*/false);
  EXPECT_EQ(c.read(Shape::two_reals), 1);
  EXPECT_EQ(c.dx, 0.5f);
  EXPECT_EQ(c.dy, -1.0f);
}

TEST(Scanning, NegativeRepeatCountActsAsAVeryLargeOne) {
  // -1 taken as an unsigned count is 0xFFFFFFFF, and two values used leave 0xFFFFFFFD in
  // repeat_remaining after the statement.
  Console c("-1*7\n", /*terminal=*/false);
  ASSERT_EQ(c.read(Shape::two_reals), std::nullopt);
  EXPECT_EQ(c.dx, 7.0f);
  EXPECT_EQ(c.dy, 7.0f);
  EXPECT_EQ(c.io.scan.repeat_remaining, 0xFFFFFFFDu);
}

TEST(Scanning, ReadFailureIs6500) {
  Console c("5\n", /*terminal=*/false);
  // With fail_read_number set to 1, the statement ends with status 1 and reports F6500.
  c.platform.fail_read_number = 1;
  EXPECT_EQ(c.read(Shape::one_integer), 1);
  EXPECT_NE(c.platform.err.find("F6500: READ(CON)"), std::string::npos);
}

}  // namespace
}  // namespace laplace::testing
