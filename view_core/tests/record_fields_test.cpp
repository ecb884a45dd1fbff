// The fixed layout of the numbers in the program's records, read back.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "view_core/record_fields.h"

namespace laplace::view {
namespace {

// A real is taken only as the program prints it: its text must be the
// program's editing of the 32-bit value that the program's conversion makes
// of it. The values stand as bit patterns; the texts are those of the real
// editing rules (seven significant digits, fixed form from 1 to below
// 10 000 000, else the exponent form).
TEST(RecordFields, RealsOnlyAsTheProgramPrintsThem) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* text;
    std::uint32_t bits;
    double value;  // the number the text stands for
  };
  const Case good[] = {
      {"12.500000", 0x41480000u, 12.5},
      {"1.000000E-01", 0x3DCCCCCDu, 0.1},
      {"-3.250000", 0xC0500000u, -3.25},
      {"0.000000E+00", 0x00000000u, 0.0},
      {"1.401298E-45", 0x00000001u, 1.401298e-45},
      {"3.402823E+38", 0x7F7FFFFDu, 3.402823e38},  // the 32-bit real nearest the printed digits
      {"-1234568.000000", 0xC996B440u, -1234568.0},
      {"9.999999E-01", 0x3F7FFFFEu, 0.9999999},
      {"1.677722E+07", 0x4B800002u, 16777220.0},
      {"1#INF........", 0x7F800000u, inf},
  };
  for (const Case& c : good) {
    const auto v = read_printed_real(c.text);
    ASSERT_TRUE(v.has_value()) << c.text;
    EXPECT_EQ(v->bits, c.bits) << c.text;
    EXPECT_EQ(v->value, c.value) << c.text;
  }
  for (const char* nan : {"1#IND........", "1#QNAN.......", "1#SNAN......."}) {
    const auto v = read_printed_real(nan);
    ASSERT_TRUE(v.has_value()) << nan;
    EXPECT_TRUE(std::isnan(v->value)) << nan;
  }
  // Texts that stand for a 32-bit real but are not the program's editing
  // of it, and texts that are no real at all.
  for (const char* bad : {"12.5", "0.1", "1.0E-01", "1.000000E-1", "+12.500000", "012.500000", "12.5000000",
                          "1.000000-100", "1.000000+05", "INF", "-INF", "NAN", "1#INF", "1#FOO........", "",
                          "12.5.0", "E+01", "1.0E", ".", "1,5", "-0.000000E+00", "1.000000e-01"})
    EXPECT_FALSE(read_printed_real(bad).has_value()) << bad;
}

TEST(RecordFields, IntegersAsPrinted) {
  EXPECT_EQ(read_printed_integer("0"), 0);
  EXPECT_EQ(read_printed_integer("1000"), 1000);
  EXPECT_EQ(read_printed_integer("-2147483648"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(read_printed_integer("2147483647"), std::numeric_limits<std::int32_t>::max());
  for (const char* bad : {"", "-", "-0", "007", "2147483648", "+5", "1.0", "12345678901"})
    EXPECT_FALSE(read_printed_integer(bad).has_value()) << bad;
}

TEST(RecordFields, LayoutOfALayerRecord) {
  constexpr std::array<FieldSpec, 4> layout = {{{FieldKind::integer, "layer"},
                                                {FieldKind::integer, "column"},
                                                {FieldKind::integer, "row"},
                                                {FieldKind::real, "value"}}};
  EXPECT_EQ(record_width(layout), 51u);
  std::array<FieldValue, 4> v;
  // 10 blanks, 2; 11 blanks, 3; 11 blanks, 4; 8 blanks, 3.750000.
  ASSERT_EQ(read_record("          2           3           4        3.750000", layout, v), "");
  EXPECT_EQ(v[0].integer, 2);
  EXPECT_EQ(v[1].integer, 3);
  EXPECT_EQ(v[2].integer, 4);
  EXPECT_EQ(v[3].real.value, 3.75);
  EXPECT_EQ(v[3].text, "3.750000");
  // A 15-character real takes its field whole, after the separator blank.
  ASSERT_EQ(read_record("       1000           2           2 -1234568.000000", layout, v), "");
  EXPECT_EQ(v[0].integer, 1000);
  EXPECT_EQ(v[3].real.value, -1234568.0);

  struct Bad {
    const char* line;
    const char* reason;
  };
  const Bad bad[] = {
      {"2                     3           4        3.750000", "columns 1-11 (the layer)"},
      {"          2           3           4 3.750000       ", "columns 36-51 (the value)"},
      {"          2          13          4        3.750000", "the record has 50 characters"},
      {"          2           3-12345678901        3.750000", "columns 24-35 (the row) have no separator"},
      {"          2           3 12345678901        3.750000", "columns 24-35 (the row) do not hold an integer"},
      {"          2           3           4                ", "columns 36-51 (the value) are blank"},
      {"          2           x           4        3.750000", "columns 12-23 (the column) do not hold an integer"},
  };
  for (const Bad& b : bad) {
    const std::string reason = read_record(b.line, layout, v);
    EXPECT_NE(reason.find(b.reason), std::string::npos) << b.line << " -> " << reason;
  }
}

}  // namespace
}  // namespace laplace::view
