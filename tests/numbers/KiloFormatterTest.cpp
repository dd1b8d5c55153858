/*
 * Pins how whole amounts are shortened: below 10000 in magnitude they are written in full with a
 * dot between thousands, and from there with one decimal at most and a suffix. One shared table
 * drives the int and the 64-bit overload, and a second table covers amounts an int can't hold.
 */
#include "numbers/KiloFormatter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace makiru {
namespace {

struct KiloCase {
  std::int64_t amount;
  std::string text;
};

// Amounts that fit an int; both overloads must write them the same way.
const std::vector<KiloCase> kIntCases = {
    {0, "0"},
    {-500, "-500"},
    {999, "999"},
    {1000, "1.000"},
    {9999, "9.999"},
    {-9999, "-9.999"},
    {10000, "10K"},
    {-10000, "-10K"},
    {12345, "12.3K"},
    {12399, "12.3K"},
    {-12345, "-12.3K"},
    {999999, "999.9K"},
    {1'000'000, "1M"},
    {1'099'999, "1M"},
    {1'100'000, "1.1M"},
    {2'500'000, "2.5M"},
    {999'999'999, "999.9M"},
    {1'000'000'000, "1B"},
    {std::numeric_limits<int>::max(), "2.1B"},
    {std::numeric_limits<int>::min(), "-2.1B"},
};

// The decimal is cut, not rounded: 12399 is 12.399 thousands and gives 12.3K, and 999999 stays
// 999.9K instead of becoming 1M.
TEST(KiloFormatterTest, WritesIntAmountsInFullOrAbbreviated) {
  for (const auto& c : kIntCases) {
    EXPECT_EQ(KiloFormatter::KiloFormat(static_cast<int>(c.amount)), c.text) << c.amount;
    EXPECT_EQ(KiloFormatter::KiloFormat(c.amount), c.text) << c.amount << " as 64-bit";
  }
}

// T is the largest suffix, so the number before it grows without grouping. The 64-bit minimum has
// no positive counterpart, so its sign can't be removed by plain negation.
TEST(KiloFormatterTest, WritesTrillionsAndTheWhole64BitRange) {
  const std::vector<KiloCase> cases = {
      {999'999'999'999, "999.9B"},
      {1'000'000'000'000, "1T"},
      {-1'000'000'000'000, "-1T"},
      {1'234'567'890'123, "1.2T"},
      {12'345'678'901'234'567, "12345.6T"},
      {std::numeric_limits<std::int64_t>::max(), "9223372T"},
      {std::numeric_limits<std::int64_t>::min(), "-9223372T"},
  };
  for (const auto& c : cases) EXPECT_EQ(KiloFormatter::KiloFormat(c.amount), c.text) << c.amount;
}

}  // namespace
}  // namespace makiru
