/*
 * Covers the display text of scientific numbers: Beautify turns a value into a short string, and
 * PresentationPostFix supplies the letters for a power of ten. Values below 1000 are written whole
 * without letters; larger ones are scaled to their group of three powers and rounded to the
 * requested places.
 */
#include "numbers/ScientificExtensions.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "numbers/NumberExceptions.h"

namespace makiru {
namespace {

// The suffix follows the power before rounding, so 9.9995E+2 is 999.95 and becomes "1,000", not
// "1k". A small negative such as -0.44 rounds to "0" without a minus sign, and trailing zeros are
// dropped.
TEST(ScientificExtensionsTest, BeautifyWritesWholeNumbersOrSuffixedValues) {
  const struct {
    ScientificFloat value;
    int places;
    std::string text;
  } cases[] = {
      {ScientificFloat(9.5f, 2), 2, "950"},
      {ScientificFloat(5.0f, 2), 2, "500"},
      {ScientificFloat(-9.5f, 2), 2, "-950"},
      {ScientificFloat(9.9995f, 2), 2, "1,000"},
      {ScientificFloat::Zero(), 2, "0"},
      {ScientificFloat(2.5f, -2), 2, "0"},
      {ScientificFloat(-4.4f, -1), 2, "0"},
      {ScientificFloat(1.0f, 3), 2, "1k"},
      {ScientificFloat(1.5f, 4), 2, "15k"},
      {ScientificFloat(-1.5f, 4), 2, "-15k"},
      {ScientificFloat(1.0f, 5), 2, "100k"},
      {ScientificFloat(9.9999f, 5), 2, "999.99k"},
      {ScientificFloat(1.999f, 3), 1, "2k"},
      {ScientificFloat(1.125f, 3), 2, "1.13k"},
      {ScientificFloat(1.25f, 6), 2, "1.25m"},
      // Rounded to three decimals first (1.235), then to the places asked for.
      {ScientificFloat(1.23456f, 9), 2, "1.24b"},
      {ScientificFloat(1.23456f, 9), 5, "1.235b"},
      {ScientificFloat(1.23456f, 9), 0, "1b"},
      {ScientificFloat(1.0f, 15), 2, "1aa"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Extensions::Beautify(c.value, c.places), c.text)
        << c.value.ToString() << " with " << c.places;
  }
}

TEST(ScientificExtensionsTest, BeautifyRefusesNegativeDecimalPlaces) {
  EXPECT_THROW(Extensions::Beautify(ScientificFloat(1.5f, 4), -1), ArgumentException);
}

// Each suffix spans three powers. After k, m, b and t the groups count through letter strings from
// "aa": power 93 is group 31, 26 places after "aa" at group 5, hence "ba". Power 2040 is place
// 675, the last of the 26 x 26 pairs, so 2043 moves on to three letters.
TEST(ScientificExtensionsTest, PostFixNamesEachGroupOfThousands) {
  const struct {
    int power;
    std::string postfix;
  } cases[] = {
      {-3, ""},
      {-1, ""},
      {0, ""},
      {2, ""},
      {3, "k"},
      {5, "k"},
      {6, "m"},
      {9, "b"},
      {12, "t"},
      {14, "t"},
      {15, "aa"},
      {17, "aa"},
      {18, "ab"},
      {90, "az"},
      {93, "ba"},
      {2040, "zz"},
      {2043, "aaa"},
      {2046, "aab"},
      {std::numeric_limits<int>::max(), "bhfknzl"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Extensions::PresentationPostFix(c.power), c.postfix) << c.power;
  }
}

}  // namespace
}  // namespace makiru
