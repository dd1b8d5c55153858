/*
 * Checks the four operators of the prefix-and-power number type, including what happens when a
 * result leaves the range of float or int. Most cases sit in a table that Apply evaluates and
 * HasParts compares, prefix and power separately. The remaining tests use the setters to build
 * states the constructor would refuse or normalise away, such as a NaN prefix or a zero with a
 * power.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "numbers/NumberExceptions.h"
#include "numbers/ScientificFloat.h"
#include "numbers/ScientificMatchers.h"

namespace makiru {
namespace {

constexpr int kIntMax = std::numeric_limits<int>::max();

struct ArithmeticCase {
  ScientificFloat a;
  char op;
  ScientificFloat b;
  float prefix;
  int power;
};

// Any op other than '+', '-' and '*' divides, so a mistyped character in the table runs as a
// division.
ScientificFloat Apply(const ArithmeticCase& c) {
  switch (c.op) {
    case '+':
      return c.a + c.b;
    case '-':
      return c.a - c.b;
    case '*':
      return c.a * c.b;
    default:
      return c.a / c.b;
  }
}

ScientificFloat Sf(float prefix, int power) {
  return ScientificFloat(prefix, power);
}

// Results must come back normalised: 5E+3 + 6E+3 is 11E+3, stored as 1.1 and 4. An exact zero
// always has power 0. When the powers are far apart the smaller operand vanishes, as in 1E+40 - 1.
// For 1 / MinValue the raw power is 2147483648, one too many for an int, but the raw prefix is
// about 0.1000001, so normalising brings the power back to the int maximum; saturating before that
// step would give the wrong prefix.
TEST(ScientificArithmeticTest, ComputesMantissaAndPower) {
  const ScientificFloat zero = ScientificFloat::Zero();
  const ScientificFloat max = ScientificFloat::MaxValue();
  const ScientificFloat min = ScientificFloat::MinValue();
  const std::vector<ArithmeticCase> cases = {
      {Sf(5, 3), '+', Sf(6, 3), 1.1f, 4},
      {Sf(2.5f, -2), '+', Sf(7.5f, -2), 1.0f, -1},
      {Sf(1, 0), '+', Sf(1, 30), 1.0f, 30},
      {Sf(1.5f, 0), '+', Sf(-1, 0), 5.0f, -1},
      {Sf(1, 3), '+', Sf(-1, 3), 0.0f, 0},
      {Sf(1, 40), '+', Sf(1, 0), 1.0f, 40},
      {Sf(1, 0), '+', Sf(1, 40), 1.0f, 40},
      {Sf(2, 3), '-', Sf(5, 3), -3.0f, 3},
      {Sf(1, 3), '-', Sf(1, 0), 9.99f, 2},
      {Sf(4, 2), '-', Sf(4, 2), 0.0f, 0},
      {Sf(1, 40), '-', Sf(1, 0), 1.0f, 40},
      {Sf(1, 0), '-', Sf(1, 40), -1.0f, 40},
      {Sf(2, 3), '*', Sf(3, 4), 6.0f, 7},
      {Sf(5, 0), '*', Sf(5, 0), 2.5f, 1},
      {Sf(-2, 3), '*', Sf(3, 4), -6.0f, 7},
      {zero, '*', Sf(5, 3), 0.0f, 0},
      {Sf(5, 3), '*', zero, 0.0f, 0},
      {Sf(6, 2), '/', Sf(3, 1), 2.0f, 1},
      {Sf(1, 0), '/', Sf(3, 0), 3.3333333f, -1},
      {Sf(1, 0), '/', Sf(1, 0), 1.0f, 0},
      {zero, '/', Sf(5, 1), 0.0f, 0},
      {zero, '/', zero, 0.0f, 0},
      {Sf(1, 0), '/', min, 1.000001f, kIntMax},
      // Powers that leave the int range saturate instead of wrapping.
      {max, '+', max, 9.99999f, kIntMax},
      {max, '*', max, 9.99999f, kIntMax},
      {Sf(-9.99999f, kIntMax), '*', max, -9.99999f, kIntMax},
      {max, '/', min, 9.99999f, kIntMax},
      {min, '*', min, 0.0f, 0},
      {min, '/', max, 0.0f, 0},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(HasParts(Apply(c), c.prefix, c.power))
        << c.a.ToString() << ' ' << c.op << ' ' << c.b.ToString();
  }
}

// Plain numbers convert on either side of the operator: 6500000 - 5E+5 leaves 6E+6.
TEST(ScientificArithmeticTest, MixesWithPlainNumbers) {
  EXPECT_TRUE(HasParts(ScientificFloat(1.0f, 40) + 1, 1.0f, 40));
  EXPECT_TRUE(HasParts(6'500'000 - ScientificFloat(5.0f, 5), 6.0f, 6));
  EXPECT_TRUE(HasParts(ScientificFloat(2.0f, 0) * 1.5f, 3.0f, 0));
}

// The prefix is set just below the float maximum, a value ClampPrefix leaves alone. Doubling it
// overflows to infinity, which becomes 9.99 while the power stays 3.
TEST(ScientificArithmeticTest, ClampsInfiniteMantissasOfDirectlySetPrefixes) {
  ScientificFloat huge(1.0f, 3);
  huge.SetPrefix(std::nextafter(std::numeric_limits<float>::max(), 0.0f));
  EXPECT_TRUE(HasParts(huge * ScientificFloat(2.0f, 0), 9.99f, 3));
  EXPECT_TRUE(HasParts(huge + huge, 9.99f, 3));
}

// The constructor refuses NaN but SetPrefix lets it in, so the operators have to reject it
// themselves.
TEST(ScientificArithmeticTest, RefusesNaNPrefixes) {
  ScientificFloat notANumber(1.0f, 0);
  notANumber.SetPrefix(std::numeric_limits<float>::quiet_NaN());
  EXPECT_THROW(notANumber * ScientificFloat(2.0f, 0), ArgumentException);
  EXPECT_THROW(notANumber + ScientificFloat(2.0f, 0), ArgumentException);
}

// A divisor counts as zero by its prefix alone; a leftover power of 12 must not hide it.
TEST(ScientificArithmeticTest, DivisionByZeroThrows) {
  ScientificFloat zeroWithPower;
  zeroWithPower.SetPower(12);
  for (const ScientificFloat& divisor : {ScientificFloat::Zero(), zeroWithPower}) {
    EXPECT_THROW(ScientificFloat(1.0f, 0) / divisor, DivideByZeroException);
  }
}

}  // namespace
}  // namespace makiru
