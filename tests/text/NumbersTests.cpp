/*
 * Checks how text is read as a 32-bit integer and how doubles are rounded to a number of decimals.
 * Both tests concentrate on the edges: signs, out-of-range values and double-byte characters for
 * the first, halves that binary fractions miss by a hair for the second.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "text/Text.h"

using namespace std::literals;

namespace {

// Some literals are split because a hex escape takes every hex digit that follows: "\xA1\xA15"
// would not be the full-width blank and a 5. Values out of range stop at the nearest limit instead
// of wrapping.
TEST(TextToInt, ReadsTheLeadingDecimalWithFullWidthFormsFolded) {
  struct Case {
    std::string_view text;
    std::int32_t expected;
  } const cases[] = {
      {"12x", 12},
      {" -7", -7},
      {"\t3", 3},
      {"\n\v\f\r 4", 4},
      {"\xA1\xA1" "5", 5},
      {"+5", 5},
      {"08", 8},
      {"00", 0},
      {"\xA3\xB0\xA3\xB9", 9},
      {"5\xA3\xB0", 50},
      {"\xA3\xAD" "12", -12},
      {"\xA3\xAB\xA3\xB3", 3},
      {"x1", 0},
      {"-", 0},
      {"", 0},
      {"+-1", 0},
      {"- 1", 0},
      {"1 2", 1},
      {"2\0" "3"sv, 2},
      // Other double-byte characters stop the reading, also where their second byte
      // would look like the start of a full-width digit.
      {"\xD6\xD0" "1", 0},
      {"1\xB0\xA3\xB5", 1},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {"99999999999", std::numeric_limits<std::int32_t>::max()},
      {"-99999999999", std::numeric_limits<std::int32_t>::min()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
    EXPECT_EQ(TextToInt(c.text), c.expected);
  }
}

TEST(RoundTo, RoundsHalvesAwayFromZeroAfterTheNudge) {
  struct Case {
    double x;
    int decimals;
    double expected;
  } const cases[] = {
      {0.285, 2, 0.29},
      {0.125, 2, 0.13},
      {-0.125, 2, -0.13},
      {0.29, 2, 0.29},
      {1.0 / 3.0, 2, 0.33},
      {2.0 / 3.0, 2, 0.67},
      {-2.0 / 3.0, 2, -0.67},
      {0.004, 2, 0.0},
      {0.005, 2, 0.01},
      {1.005, 2, 1.01},
      {1.0, 2, 1.0},
      {42.0 / 83.0, 2, 0.51},
      {2.5, 0, 3.0},
      {-2.4, 0, -2.0},
      {1250.0, -2, 1300.0},
      {1249.0, -2, 1200.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " to " << c.decimals << " decimals");
    EXPECT_EQ(RoundTo(c.x, c.decimals), c.expected);
  }
}

TEST(RoundTo, ZeroNotANumberAndInfinitiesComeBackUnchanged) {
  EXPECT_EQ(RoundTo(0.0, 2), 0.0);
  // -0.0 == 0.0 holds, so an equality check would not notice a lost sign.
  EXPECT_TRUE(std::signbit(RoundTo(-0.0, 2)));
  EXPECT_TRUE(std::isnan(RoundTo(std::nan(""), 2)));
  EXPECT_EQ(RoundTo(HUGE_VAL, 2), HUGE_VAL);
  EXPECT_EQ(RoundTo(-HUGE_VAL, 2), -HUGE_VAL);
}

}  // namespace
