/*
 * Exercises the number type that stores a float prefix and an int power of ten: how it is built,
 * converted to and from plain numbers, written as text and observed. Values enter either through
 * the constructor, which is strict about prefixes, or through conversions from float, double and
 * integers, which normalise for the caller. Going out, conversions saturate where the target type
 * ends. The last tests cover the change event, which belongs to an object and not to its value.
 */
#include "numbers/ScientificFloat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "numbers/NumberExceptions.h"
#include "numbers/ScientificExtensions.h"
#include "numbers/ScientificMatchers.h"

namespace makiru {
namespace {

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(ScientificFloatTest, ConvertsAFloatAndWritesItBack) {
  const ScientificFloat value = Extensions::Scientify(1.5e3f);
  EXPECT_TRUE(HasParts(value, 1.5f, 3));
  EXPECT_EQ(value.ToString(), "1.5E+3");
}

// The prefix moves into 1 to below 10 and the power makes up for it: -250 with power 0 becomes
// -2.5 with power 2. Zero drops its power and its sign. With 15 at the highest power there is no
// room to add one, so the result saturates at 9.99999 and keeps its sign.
TEST(ScientificFloatTest, ConstructorNormalizesThePrefix) {
  const struct {
    float prefix;
    int power;
    float expectedPrefix;
    int expectedPower;
  } cases[] = {
      {1.5f, 3, 1.5f, 3},
      {15.0f, 3, 1.5f, 4},
      {-250.0f, 0, -2.5f, 2},
      {1000.0f, -3, 1.0f, 0},
      {9.99f, -5, 9.99f, -5},
      {1.0f, 0, 1.0f, 0},
      {0.0f, 7, 0.0f, 0},
      {-0.0f, -7, 0.0f, 0},
      {15.0f, kIntMax, 9.99999f, kIntMax},
      {-15.0f, kIntMax, -9.99999f, kIntMax},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(HasParts(ScientificFloat(c.prefix, c.power), c.expectedPrefix, c.expectedPower))
        << c.prefix << " x 10^" << c.power;
  }
}

// A nonzero prefix below 1 in magnitude is refused rather than scaled up; zero is the exception.
// The try block, unlike EXPECT_THROW, lets the message be compared as well.
TEST(ScientificFloatTest, ConstructorRefusesPrefixesBelowOne) {
  for (const float prefix : {0.5f, -0.5f, 0.1f, 0.00042f}) {
    try {
      ScientificFloat(prefix, 3);
      ADD_FAILURE() << prefix << " was accepted";
    } catch (const ArgumentException& e) {
      EXPECT_STREQ(e.what(), "Prefix of a scientific expression should be higher than 1!");
    }
  }
}

TEST(ScientificFloatTest, ConstructorRefusesPrefixesThatAreNoNumber) {
  for (const float prefix : {kInf, -kInf, std::numeric_limits<float>::quiet_NaN()}) {
    EXPECT_THROW(ScientificFloat(prefix, 0), ArgumentException) << prefix;
  }
}

// MinValue is the number with the lowest power, a tiny positive one, and not the most negative
// value.
TEST(ScientificFloatTest, LimitsAreTheLargestAndSmallestPowers) {
  EXPECT_TRUE(HasParts(ScientificFloat::MaxValue(), 9.99999f, kIntMax));
  EXPECT_TRUE(HasParts(ScientificFloat::MinValue(), 9.99999f, kIntMin));
  EXPECT_TRUE(HasParts(ScientificFloat::Zero(), 0.0f, 0));
}

// Six fraction digits are kept, so -1234.5678 becomes -1.234568E+3. The smallest subnormal float
// turns into zero while twice that value survives. Infinities saturate here, although the
// constructor throws when given one as a prefix.
TEST(ScientificFloatTest, ConvertsFloatsThroughTheirExponentText) {
  const float denorm = std::numeric_limits<float>::denorm_min();
  const struct {
    float value;
    float prefix;
    int power;
  } cases[] = {
      {1500.0f, 1.5f, 3},           {0.025f, 2.5f, -2},
      {-1234.5678f, -1.234568f, 3}, {6'500'000.0f, 6.5f, 6},
      {6'499'999.0f, 6.499999f, 6}, {std::numeric_limits<float>::max(), 3.402823f, 38},
      {2 * denorm, 2.802597f, -45}, {denorm, 0.0f, 0},
      {-denorm, 0.0f, 0},           {0.0f, 0.0f, 0},
      {kInf, 9.99999f, kIntMax},    {-kInf, -9.99999f, kIntMax},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(HasParts(Extensions::Scientify(c.value), c.prefix, c.power)) << c.value;
  }
}

// Doubles keep powers a float can't reach, and unlike the float case the smallest subnormal double
// is not flushed to zero.
TEST(ScientificFloatTest, ConvertsDoublesBeyondTheFloatRange) {
  const struct {
    double value;
    float prefix;
    int power;
  } cases[] = {
      {1e300, 1.0f, 300},
      {-2.5e-2, -2.5f, -2},
      // Six fraction digits round 9.9999995 up into the next power.
      {9'999'999.5, 1.0f, 7},
      {std::numeric_limits<double>::denorm_min(), 4.940656f, -324},
      {0.0, 0.0f, 0},
      {std::numeric_limits<double>::infinity(), 9.99999f, kIntMax},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(HasParts(Extensions::Scientify(c.value), c.prefix, c.power)) << c.value;
  }
}

TEST(ScientificFloatTest, RefusesNaN) {
  EXPECT_THROW(Extensions::Scientify(std::numeric_limits<float>::quiet_NaN()), ArgumentException);
  EXPECT_THROW(Extensions::Scientify(std::numeric_limits<double>::quiet_NaN()), ArgumentException);
}

// Rounding can carry into the power: 99999995 is 9.9999995E+7, which rounds to 10 and is stored as
// 1E+8. Both ends of the 64-bit range must work, including the minimum, whose magnitude doesn't
// fit a signed 64-bit integer.
TEST(ScientificFloatTest, ConvertsIntegersExactlyToSevenDigits) {
  const struct {
    std::int64_t value;
    float prefix;
    int power;
  } cases[] = {
      {0, 0.0f, 0},
      {-42, -4.2f, 1},
      {6'500'000, 6.5f, 6},
      {6'499'999, 6.499999f, 6},
      // A half rounds away from zero, not to the even digit.
      {12'345'665, 1.234567f, 7},
      {-12'345'665, -1.234567f, 7},
      {99'999'995, 1.0f, 8},
      {kIntMin, -2.147484f, 9},
      {std::numeric_limits<std::int64_t>::max(), 9.223372f, 18},
      {std::numeric_limits<std::int64_t>::min(), -9.223372f, 18},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(HasParts(ScientificFloat(c.value), c.prefix, c.power)) << c.value;
    // Values that fit are converted again from an int, which must give the same parts as the
    // 64-bit argument.
    if (c.value >= kIntMin && c.value <= kIntMax) {
      EXPECT_TRUE(HasParts(ScientificFloat(static_cast<int>(c.value)), c.prefix, c.power))
          << c.value << " as int";
    }
  }
}

// The power has a sign even when it is zero and is not padded, while the prefix drops trailing
// zeros.
TEST(ScientificFloatTest, WritesPrefixThenSignedPower) {
  const struct {
    ScientificFloat value;
    std::string text;
  } cases[] = {
      {ScientificFloat(1.5f, 3), "1.5E+3"},
      {ScientificFloat(2.5f, -2), "2.5E-2"},
      {ScientificFloat(-3.0f, 3), "-3E+3"},
      {ScientificFloat(6'499'999), "6.499999E+6"},
      {ScientificFloat::Zero(), "0E+0"},
      {ScientificFloat::MaxValue(), "9.99999E+2147483647"},
      {ScientificFloat::MinValue(), "9.99999E-2147483648"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value.ToString(), c.text);
}

TEST(ScientificFloatTest, ConvertsToDouble) {
  // Zero with power 400 must convert to 0.0. Multiplying the prefix by 10^400 in double would be
  // zero times infinity, which is NaN.
  ScientificFloat farZero;
  farZero.SetPower(400);
  const struct {
    ScientificFloat value;
    double expected;
  } cases[] = {
      {ScientificFloat(1.5f, 3), 1500.0},
      {ScientificFloat(2.5f, -2), 0.025},
      {ScientificFloat(1.0f, 300), 1e300},
      {ScientificFloat::MaxValue(), std::numeric_limits<double>::infinity()},
      {ScientificFloat(-9.99999f, kIntMax), -std::numeric_limits<double>::infinity()},
      {ScientificFloat::MinValue(), 0.0},
      {farZero, 0.0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(static_cast<double>(c.value), c.expected) << c.value.ToString();
  }
}

// Fractions are cut, so 1.99 gives 1. Negatives wrap as a signed 64-bit value would: -5 becomes
// 2^64 - 5, which is kMax - 4. Above the range the result stays at kMax, and below -2^63 it stays
// at the bit pattern of -2^63, which reads as 2^63 unsigned.
TEST(ScientificFloatTest, ConvertsToUnsigned64BitWithTruncationAndSaturation) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  constexpr std::uint64_t kTwoTo63 = std::uint64_t{1} << 63;
  const struct {
    ScientificFloat value;
    std::uint64_t expected;
  } cases[] = {
      {ScientificFloat(1.5f, 3), 1500},
      {ScientificFloat(1.99f, 0), 1},
      {ScientificFloat(1.5f, 18), 1'500'000'000'000'000'000u},
      {ScientificFloat::Zero(), 0},
      {ScientificFloat::MinValue(), 0},
      {ScientificFloat(-5.0f, 0), kMax - 4},
      {ScientificFloat(2.0f, 19), kMax},
      {ScientificFloat::MaxValue(), kMax},
      {ScientificFloat(-1.0f, 19), kTwoTo63},
      {ScientificFloat(-9.99999f, kIntMax), kTwoTo63},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<std::uint64_t>(c.value), c.expected) << c.value.ToString();
  }
}

// Infinity and the exact float maximum are replaced by 9.99 with the same sign. The next float
// below the maximum passes unchanged, so a clamped prefix is finite but not necessarily
// normalised.
TEST(ScientificFloatTest, ClampsInfiniteAndExtremePrefixes) {
  const float max = std::numeric_limits<float>::max();
  const float belowMax = std::nextafter(max, 0.0f);
  const struct {
    float prefix;
    float clamped;
  } cases[] = {{kInf, 9.99f}, {max, 9.99f},   {-kInf, -9.99f},     {-max, -9.99f},
               {5.0f, 5.0f},  {-5.0f, -5.0f}, {belowMax, belowMax}};
  for (const auto& c : cases) EXPECT_EQ(ScientificFloat::ClampPrefix(c.prefix), c.clamped);
}

// Setting a value that is already held stays silent, and each real change of prefix or power
// raises the event once.
TEST(ScientificFloatTest, PropertyChangedRaisesOnlyForDifferentValues) {
  ScientificFloat value(1.5f, 3);
  int raised = 0;
  const ScopedConnection subscription1 = value.PropertyChanged.Add([&raised] { ++raised; });

  value.SetPrefix(1.5f);
  value.SetPower(3);
  EXPECT_EQ(raised, 0);
  value.SetPrefix(2.5f);
  EXPECT_EQ(raised, 1);
  value.SetPower(4);
  EXPECT_EQ(raised, 2);
  EXPECT_TRUE(HasParts(value, 2.5f, 4));
}

// Copying takes over prefix and power but no handlers. Assignment overwrites both parts without
// raising the event and leaves the target's handlers attached, so code that watches a number hears
// of setters but not of assignments.
TEST(ScientificFloatTest, HandlersStayWithTheirObject) {
  ScientificFloat watched(1.0f, 0);
  int raised = 0;
  const ScopedConnection subscription2 = watched.PropertyChanged.Add([&raised] { ++raised; });

  ScientificFloat copy = watched;
  copy.SetPower(5);
  EXPECT_EQ(raised, 0) << "a copy must not notify the original's handlers";

  watched = ScientificFloat(7.0f, 2);
  EXPECT_EQ(raised, 0) << "assignment is not a property change";
  EXPECT_TRUE(HasParts(watched, 7.0f, 2));
  watched.SetPower(3);
  EXPECT_EQ(raised, 1) << "assignment must keep the object's own handlers";
}

}  // namespace
}  // namespace makiru
