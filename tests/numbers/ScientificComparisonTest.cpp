/*
 * Pins the ordering of the number type, which looks at the power first and at the prefix only when
 * the powers match. That agrees with numeric order for amounts of at least 1 but not for zero,
 * fractions or negatives, and the table fixes those results too. Equality treats zeros specially,
 * so two values can be equal and ordered at once. Max and Min are checked on top of the same
 * order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "numbers/ScientificFloat.h"
#include "numbers/ScientificMatchers.h"

namespace makiru {
namespace {

// The three flags are independent because equal and less can both hold; <= and >= are expected to
// be equality or the strict comparison.
struct ComparisonCase {
  ScientificFloat a;
  ScientificFloat b;
  bool equal;
  bool less;
  bool greater;
};

// The setter is needed here because the constructor resets the power of a zero prefix to 0.
ScientificFloat ZeroWithPower(int power) {
  ScientificFloat zero;
  zero.SetPower(power);
  return zero;
}

TEST(ScientificComparisonTest, ComparesPowersBeforePrefixes) {
  const std::vector<ComparisonCase> cases = {
      {ScientificFloat(6.5f, 6), ScientificFloat(6.5f, 6), true, false, false},
      {ScientificFloat(2.0f, 3), ScientificFloat(3.0f, 3), false, true, false},
      {ScientificFloat(1.0f, 4), ScientificFloat(9.0f, 3), false, false, true},
      {ScientificFloat::MaxValue(), ScientificFloat::MinValue(), false, false, true},
      // Outside the non-negative amounts of at least 1 the order is by power, not by value.
      {ScientificFloat::Zero(), ScientificFloat(5.0f, -1), false, false, true},
      {ScientificFloat(-5.0f, 3), ScientificFloat(1.0f, 0), false, false, true},
      // Zeros are equal whatever power was set on them, and still ordered by it.
      {ScientificFloat::Zero(), ZeroWithPower(9), true, true, false},
  };
  for (const auto& c : cases) {
    const auto label = c.a.ToString() + " vs " + c.b.ToString();
    EXPECT_EQ(c.a == c.b, c.equal) << label;
    EXPECT_EQ(c.a != c.b, !c.equal) << label;
    EXPECT_EQ(c.a < c.b, c.less) << label;
    EXPECT_EQ(c.a > c.b, c.greater) << label;
    EXPECT_EQ(c.a <= c.b, c.equal || c.less) << label;
    EXPECT_EQ(c.a >= c.b, c.equal || c.greater) << label;
  }
}

// The prefix has to keep seven significant digits for this: 6499999 becomes 6.499999E+6, which
// must stay below 6.5E+6.
TEST(ScientificComparisonTest, MoneyCoversAnEqualPriceButNotOneUnitLess) {
  const ScientificFloat cost = 6'500'000.0f;
  EXPECT_TRUE(ScientificFloat(6'500'000.0f) >= cost);
  EXPECT_FALSE(ScientificFloat(6'499'999.0f) >= cost);
  EXPECT_TRUE(ScientificFloat(6'500'001.0f) >= cost);
}

TEST(ScientificComparisonTest, MaxAndMinPickBWhenANotGreater) {
  const ScientificFloat big(1.0f, 4);
  const ScientificFloat small(9.0f, 3);
  EXPECT_TRUE(HasParts(ScientificFloat::Max(big, small), 1.0f, 4));
  EXPECT_TRUE(HasParts(ScientificFloat::Max(small, big), 1.0f, 4));
  EXPECT_TRUE(HasParts(ScientificFloat::Min(big, small), 9.0f, 3));
  EXPECT_TRUE(HasParts(ScientificFloat::Min(small, big), 9.0f, 3));

  // Between two equal zeros the tie decides which one comes back.
  EXPECT_EQ(ScientificFloat::Max(ScientificFloat::Zero(), ZeroWithPower(9)).Power(), 9);
  // Zero() ranks below the other zero because its power is 0 against 9, so Min returns the first
  // argument where Max returned the second.
  EXPECT_EQ(ScientificFloat::Min(ScientificFloat::Zero(), ZeroWithPower(9)).Power(), 0);
}

}  // namespace
}  // namespace makiru
