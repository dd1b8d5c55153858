#pragma once
// Compares a scientific number with an expected mantissa and power. Mantissas come out of
// float arithmetic, so they are compared to within a few units in the last place.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "numbers/ScientificFloat.h"

namespace makiru {

inline ::testing::AssertionResult HasParts(const ScientificFloat& value, float prefix, int power) {
  const bool prefixMatches = ::testing::Matches(::testing::FloatEq(prefix))(value.Prefix());
  if (prefixMatches && value.Power() == power) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "is " << value.Prefix() << " x 10^" << value.Power()
                                       << ", expected " << prefix << " x 10^" << power;
}

}  // namespace makiru
