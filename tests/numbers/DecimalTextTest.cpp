/*
 * Runs one parameterised check over a table of doubles, each paired with a decimal count and the
 * exact text the formatter must return.
 */
#include "numbers/DecimalText.h"

#include <gtest/gtest.h>

#include <limits>

namespace makiru {
namespace {

struct DecimalsCase {
  double value;
  int decimals;
  const char* text;
};

class FixedDecimalsTest : public ::testing::TestWithParam<DecimalsCase> {};

TEST_P(FixedDecimalsTest, WritesExactlyTheDecimalsAskedFor) {
  EXPECT_EQ(FormatFixedDecimals(GetParam().value, GetParam().decimals), GetParam().text);
}

// Ties go away from zero, so 0.125 gives 0.13 and 2.5 with no decimals gives 3. The double nearest
// 2.675 lies slightly below the tie and must still give 2.68. A negative that rounds to zero loses
// its sign, and NaN and infinities are written as zero.
INSTANTIATE_TEST_SUITE_P(
    Values, FixedDecimalsTest,
    ::testing::Values(DecimalsCase{0.5, 2, "0.50"}, DecimalsCase{2, 2, "2.00"},
                      DecimalsCase{0, 2, "0.00"}, DecimalsCase{1234567.5, 2, "1234567.50"},
                      DecimalsCase{0.125, 2, "0.13"}, DecimalsCase{-0.125, 2, "-0.13"},
                      DecimalsCase{2.675, 2, "2.68"}, DecimalsCase{9.999, 2, "10.00"},
                      DecimalsCase{-0.001, 2, "0.00"}, DecimalsCase{2.5, 0, "3"},
                      DecimalsCase{0.1, 3, "0.100"},
                      DecimalsCase{std::numeric_limits<double>::quiet_NaN(), 2, "0.00"},
                      DecimalsCase{std::numeric_limits<double>::infinity(), 2, "0.00"},
                      DecimalsCase{-std::numeric_limits<double>::infinity(), 1, "0.0"}));

}  // namespace
}  // namespace makiru
