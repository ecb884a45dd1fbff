// The fixed layout of the numbers in the program's records, read back.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "view_core/record_fields.h"

namespace laplace::view {
namespace {

TEST(RecordFields, RealsInEveryPrintedForm) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* text;
    double value;
  };
  const Case good[] = {
      {"12.500000", 12.5},           {"1.000000E-01", 0.1},       {"-3.250000", -3.25},
      {"0.000000E+00", 0.0},         {"1.401298E-45", 1.401298e-45}, {"3.402823E+38", 3.402823e38},
      {"-1234568.000000", -1234568}, {"1.000000-100", 1e-100},    {"1#INF........", inf},
      {"INF", inf},                  {"-INF", -inf},
  };
  for (const Case& c : good) {
    const auto v = parse_real_text(c.text);
    ASSERT_TRUE(v.has_value()) << c.text;
    EXPECT_EQ(*v, c.value) << c.text;
  }
  for (const char* nan : {"1#IND........", "1#QNAN.......", "1#SNAN.......", "NAN"}) {
    const auto v = parse_real_text(nan);
    ASSERT_TRUE(v.has_value()) << nan;
    EXPECT_TRUE(std::isnan(*v)) << nan;
  }
  for (const char* bad : {"", "12.5.0", "E+01", "1.0E", "1.0E+", "1#FOO", "--1.0", "1.0x", ".", "1,5"})
    EXPECT_FALSE(parse_real_text(bad).has_value()) << bad;
}

TEST(RecordFields, IntegersAsPrinted) {
  EXPECT_EQ(parse_integer_text("0"), 0);
  EXPECT_EQ(parse_integer_text("1000"), 1000);
  EXPECT_EQ(parse_integer_text("-2147483648"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(parse_integer_text("2147483647"), std::numeric_limits<std::int32_t>::max());
  for (const char* bad : {"", "-", "-0", "007", "2147483648", "+5", "1.0", "12345678901"})
    EXPECT_FALSE(parse_integer_text(bad).has_value()) << bad;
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
  EXPECT_EQ(v[3].real, 3.75);
  EXPECT_EQ(v[3].text, "3.750000");
  // A 15-character real takes its field whole, after the separator blank.
  ASSERT_EQ(read_record("       1000           2           2 -1234568.000000", layout, v), "");
  EXPECT_EQ(v[0].integer, 1000);
  EXPECT_EQ(v[3].real, -1234568.0);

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
