// Output statements: item fields, separators, record breaks and the lazy line
// end, checked on the bytes handed to the platform.
#include <gtest/gtest.h>

#include <bit>
#include <span>
#include <random>
#include <array>
#include <cstdio>
#include <variant>
#include <vector>

#include "console_io/console_io.h"
#include "console_io/input_statement.h"
#include "tests/support/fake_platform.h"
#include "tests/support/transcript.h"

namespace laplace::testing {
namespace {

using Item = std::variant<std::string, int, float>;

// Wires a fake platform into a runtime and a console connection, then opens the console. With
// `shared` set, both ends are character devices read a line at a time. The LineEnd tests show that
// in that case a pending line end is written as soon as an input statement starts.
struct Console {
  explicit Console(bool shared = false) {
    platform.input_is_character_device = shared;
    platform.output_is_character_device = shared;
    platform.line_at_a_time = shared;
    console_io::open_console(io, rt);
  }
  // Runs one whole output statement. It calls begin_output, then one put call per item, chosen by
  // the type the variant holds, then end_output. For example, {1, 1, 5.0f} makes two integer
  // fields and one real field.
  void print(const std::vector<Item>& items) {
    console_io::begin_output(io);
    for (const Item& item : items) {
      if (const auto* t = std::get_if<std::string>(&item)) {
        // put_text takes an int32 length, so the string's size is narrowed here. Texts in these
        // tests are far below that limit.
        console_io::put_text(io, t->data(), static_cast<std::int32_t>(t->size()));
      } else if (const auto* i = std::get_if<int>(&item)) {
        console_io::put_integer(io, *i);
      } else {
        console_io::put_real(io, std::get<float>(item));
      }
    }
    console_io::end_output(io);
  }
  // The members are initialised in declaration order before the constructor body runs. So the
  // platform exists before `rt` takes its address, and all three exist before open_console.
  FakePlatform platform;
  runtime::RunTime rt{.platform = &platform};
  console_io::ConsoleIo io;
};

// `name` becomes the test's suffix through the lambda at the end of INSTANTIATE_TEST_SUITE_P.
struct LayoutCase {
  const char* name;
  std::vector<Item> items;
  std::string bytes;  // standard output after this one statement, first of the run
};

class RecordLayout : public ::testing::TestWithParam<LayoutCase> {};

// A fresh Console per case, so nothing is pending before the statement and the bytes start at the
// first record.
TEST_P(RecordLayout, FirstStatementOfTheRun) {
  Console c;
  c.print(GetParam().items);
  EXPECT_EQ(c.platform.out, GetParam().bytes);
}

const std::string TITLE = "THIS PROGRAM CALCULATES THE VALUES FOR THE LAPLACE FUNCTION";

// The expected bytes show the layout. Integers take 12-column fields and reals take 16-column
// fields. The very first column of a record is not written, so a leading field shows one blank
// fewer: blanks(10) + "1" is 11 bytes. A record holds 79 written columns. With 79 bytes of text
// the record is full and an empty one follows; with 80 bytes the last byte starts a new record.
INSTANTIATE_TEST_SUITE_P(
    Items, RecordLayout,
    ::testing::Values(
        LayoutCase{"TitleAloneHasNothingBeforeIt", {TITLE}, TITLE},
        LayoutCase{"TwoIntegersAndAReal", {1, 1, 5.0f}, blanks(10) + "1" + blanks(11) + "1" + blanks(8) + "5.000000"},
        LayoutCase{"ThreeIntegersAndAReal", {2, 3, 4, 3.75f},
                   blanks(10) + "2" + blanks(11) + "3" + blanks(11) + "4" + blanks(8) + "3.750000"},
        LayoutCase{"ThreeReals", {5.0f, 7.0f, -3.0f},
                   blanks(7) + "5.000000" + blanks(8) + "7.000000" + blanks(7) + "-3.000000"},
        LayoutCase{"ZeroFirst", {0}, blanks(10) + "0"},
        LayoutCase{"ThousandFirst", {1000}, blanks(7) + "1000"},
        LayoutCase{"MostNegativeFillsItsField", {-2147483647 - 1}, "-2147483648"},
        LayoutCase{"MostNegativeAsASecondItem", {0, -2147483647 - 1}, blanks(10) + "0" + " -2147483648"},
        LayoutCase{"NoItemsIsAnEmptyRecord", {}, ""},
        LayoutCase{"Text78IsOneRecord", {std::string(78, 'x')}, std::string(78, 'x')},
        LayoutCase{"Text79IsFollowedByAnEmptyRecord", {std::string(79, 'x')}, std::string(79, 'x') + "\r\n"},
        LayoutCase{"Text80SplitsAtTheLastColumn", {std::string(79, 'x') + "y"}, std::string(79, 'x') + "\r\ny"},
        LayoutCase{"SevenIntegersBreakAfterTheSixth", {1, 2, 3, 4, 5, 6, 7},
                   blanks(10) + "1" + blanks(11) + "2" + blanks(11) + "3" + blanks(11) + "4" + blanks(11) + "5" +
                       blanks(11) + "6" + "\r\n" + blanks(10) + "7"},
        LayoutCase{"TextBetweenNumbersTouchesBoth", {5, std::string("XY"), 6},
                   blanks(10) + "5" + "XY" + blanks(10) + "6"},
        LayoutCase{"NumbersAfterATextTouchIt", {std::string("N="), 5, -2147483647 - 1},
                   "N=" + blanks(10) + "5" + " -2147483648"},
        LayoutCase{"BlankText", {std::string(" ")}, " "}),
    [](const auto& p) { return std::string(p.param.name); });

// The negative length puts nothing at all. The integer is therefore still the record's first item
// and still loses its first blank.
TEST(RecordLayout, NegativeTextLengthAddsNothing) {
  Console c;
  console_io::begin_output(c.io);
  console_io::put_text(c.io, "abc", -3);
  console_io::put_integer(c.io, 7);
  console_io::end_output(c.io);
  EXPECT_EQ(c.platform.out, blanks(10) + "7");
}

// The text is copied at put_text. Changing the string before end_output does not change what is
// written.
TEST(RecordLayout, TextIsCopiedWhenPut) {
  Console c;
  std::string text = "before";
  console_io::begin_output(c.io);
  console_io::put_text(c.io, text.data(), 6);
  text = "after!";
  console_io::end_output(c.io);
  EXPECT_EQ(c.platform.out, "before");
}

TEST(RecordLayout, AMovedNumberOwingNoBlankKeepsItsFirstDigit) {
  // 78 characters of text leave one column: the 11-character integer that
  // follows directly moves to a new record whole, behind a control blank.
  Console c;
  c.print({std::string(78, 'x'), -2147483647 - 1});
  EXPECT_EQ(c.platform.out, std::string(78, 'x') + "\r\n" + "-2147483648");
}

// The point record laid out at once gives the bytes of its statement laid
// out item by item: the examples' bytes, then extremes and random patterns
// (specials included) against the item-by-item layout.
TEST(RecordLayout, PointStatementIsTheStatementOfItsItems) {
  // The fixed examples first, with the same bytes as the parameterised cases for {1, 1, 5.0f} and
  // {2, 3, 4, 3.75f}.
  Console c;
  console_io::print_point_statement(c.io, std::array{1, 1}, 5.0f);
  EXPECT_EQ(c.platform.out, blanks(10) + "1" + blanks(11) + "1" + blanks(8) + "5.000000");
  Console d;
  console_io::print_point_statement(d.io, std::array{2, 3, 4}, 3.75f);
  EXPECT_EQ(d.platform.out, blanks(10) + "2" + blanks(11) + "3" + blanks(11) + "4" + blanks(8) + "3.750000");

  // A fixed seed makes a failing pattern repeatable. The failure message prints k and count to
  // locate it.
  std::mt19937 random(24);
  // Zero, values whose width changes (10, 100, 1000) and both int32 extremes, including the
  // 11-character most negative value.
  const std::vector<std::int32_t> integers = {0, 7, -7, 10, 99, 100, 1000, 65536, -2147483647 - 1, 2147483647};
  for (int k = 0; k < 3000; ++k) {
    const std::array<std::int32_t, 3> place = {integers[random() % integers.size()],
                                               integers[random() % integers.size()],
                                               static_cast<std::int32_t>(random())};
    // Any 32-bit pattern, so NaNs, infinities, subnormals and negative zero all occur.
    const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    // A count of 0 gives an empty span, so the statement holds only the value.
    for (std::size_t count = 0; count <= 3; ++count) {
      Console fast;
      console_io::print_point_statement(fast.io, std::span(place.data(), count), value);
      // The same statement built item by item: the first `count` coordinates as integers, then the
      // value as a real.
      std::vector<Item> items(place.begin(), place.begin() + static_cast<std::ptrdiff_t>(count));
      items.emplace_back(value);
      Console itemwise;
      itemwise.print(items);
      ASSERT_EQ(fast.platform.out, itemwise.platform.out) << k << " " << count;
    }
  }
}

// A statement has no limit on its items or on the length of its texts.
TEST(RecordLayout, ManyItemsAndALongTextGoOnOverRecords) {
  Console c;
  std::vector<Item> numbers;
  std::string expected;
  // 16 bytes hold any "%12d" of 1..40 plus the terminator.
  char field[16];
  for (int k = 1; k <= 40; ++k) {
    numbers.emplace_back(k);
    // Six 12-column fields to a record, the first field's first blank
    // being the record's control character.
    std::snprintf(field, sizeof field, "%12d", k);
    // Records start at k = 1, 7, 13 and so on. Each record after the first is preceded by its line
    // end. The record's first field drops its first blank, so k = 7 gives "\r\n" and then 10
    // blanks and "7".
    if (k > 1 && (k - 1) % 6 == 0) expected += "\r\n";
    expected += (k - 1) % 6 == 0 ? field + 1 : field;
  }
  c.print(numbers);
  EXPECT_EQ(c.platform.out, expected);

  Console t;
  std::string text;
  for (int k = 0; k < 1000; ++k) text += static_cast<char>('a' + k % 26);
  t.print({text});
  std::string split;
  // 1000 letters make 12 full records of 79 bytes and a last one of 52 bytes.
  for (std::size_t k = 0; k < text.size(); k += 79) split += (k > 0 ? "\r\n" : "") + text.substr(k, 79);
  EXPECT_EQ(t.platform.out, split);
}

TEST(LineEnd, WrittenBeforeTheNextRecordTogetherWithItsBody) {
  Console c;
  c.print({std::string("first")});
  c.print({std::string(" ")});
  c.print({std::string("  ")});
  // Each statement's record leaves its line end pending. Only the next record writes it.
  EXPECT_EQ(c.platform.out, "first\r\n \r\n  ");
  // One write per record: the pending line end goes out with the next body.
  ASSERT_EQ(c.platform.writes.size(), 3u);
  EXPECT_EQ(c.platform.writes[1].bytes, "\r\n ");
  // The third record's line end is still pending after the last statement.
  EXPECT_TRUE(c.io.output_connection().line_open);
}

TEST(LineEnd, EmptyBodyWithoutPendingLineEndWritesNothing) {
  Console c;
  // With nothing pending, an empty record writes no bytes. It still leaves a line end pending,
  // which the second empty statement writes as "\r\n".
  c.print({});
  EXPECT_TRUE(c.platform.writes.empty());
  c.print({});
  EXPECT_EQ(c.platform.out, "\r\n");
}

TEST(LineEnd, SharedConsoleWritesItWhenTheInputStatementStarts) {
  Console c(/*shared=*/true);
  c.platform.input = "5\n";
  c.print({std::string("prompt one")});
  std::int32_t v = 0;
  console_io::begin_input(c.io);
  // On a shared console, begin_input writes the pending line end before anything is read.
  EXPECT_EQ(c.platform.out, "prompt one\r\n");
  EXPECT_FALSE(console_io::get_integer(c.io, v).refused);
  EXPECT_FALSE(console_io::end_input(c.io).refused);
  c.print({std::string("prompt two")});
  EXPECT_EQ(v, 5);
  // That line end was already written, so "prompt two" follows it with no second "\r\n".
  EXPECT_EQ(c.platform.out, "prompt one\r\nprompt two");
}

TEST(LineEnd, SeparateConnectionWritesItBeforeTheNextRecord) {
  Console c;
  c.platform.input = "5\n";
  c.print({std::string("prompt one")});
  std::int32_t v = 0;
  console_io::begin_input(c.io);
  EXPECT_FALSE(console_io::get_integer(c.io, v).refused);
  EXPECT_FALSE(console_io::end_input(c.io).refused);
  // With separate connections the input statement leaves the pending line end alone.
  EXPECT_EQ(c.platform.out, "prompt one");
  c.print({std::string("prompt two")});
  EXPECT_EQ(c.platform.out, "prompt one\r\nprompt two");
}

TEST(LineEnd, CloseConsoleLineWritesAtMostOne) {
  for (bool shared : {false, true}) {
    Console c(shared);
    c.print({std::string("last")});
    // The second call finds nothing pending, so only one "\r\n" is written in both modes.
    console_io::close_console_line(c.io);
    console_io::close_console_line(c.io);
    EXPECT_EQ(c.platform.out, "last\r\n") << "shared=" << shared;
  }
}

}  // namespace
}  // namespace laplace::testing
