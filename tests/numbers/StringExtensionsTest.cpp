/*
 * Checks the lookup of an enum member by its name, using a small enum declared here together with
 * the member table that the lookup reads. Matching ignores case but otherwise needs the whole
 * text, and a miss throws.
 */
#include "numbers/StringExtensions.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace makiru {

enum class Flavour { Salmon, Tuna, Eel };

// A specialisation can't be placed in the unnamed namespace below, because the primary template
// belongs to makiru. It also has to come before the first ToEnum<Flavour>.
template <>
struct EnumMembers<Flavour> {
  static constexpr std::array<EnumMember<Flavour>, 3> Members{
      {{"Salmon", Flavour::Salmon}, {"Tuna", Flavour::Tuna}, {"Eel", Flavour::Eel}}};
};

namespace {

TEST(StringExtensionsTest, FindsTheMemberWhateverTheCase) {
  const struct {
    const char* text;
    Flavour member;
  } cases[] = {{"Salmon", Flavour::Salmon},
               {"tuna", Flavour::Tuna},
               {"EEL", Flavour::Eel},
               {"sAlMoN", Flavour::Salmon}};
  for (const auto& c : cases) EXPECT_EQ(StringExtensions::ToEnum<Flavour>(c.text), c.member);
}

TEST(StringExtensionsTest, RefusesTextsThatNameNoMember) {
  // Prefixes, longer texts, leading spaces, numeric values and comma-separated combinations are
  // refused.
  for (const std::string text : {"", "Salmo", "Salmons", " tuna", "1", "Eel,Tuna"}) {
    EXPECT_THROW(StringExtensions::ToEnum<Flavour>(text), ArgumentException) << '"' << text << '"';
  }
}

TEST(StringExtensionsTest, ErrorNamesTheText) {
  try {
    StringExtensions::ToEnum<Flavour>("Crab");
    FAIL() << "expected ArgumentException";
  } catch (const ArgumentException& e) {
    EXPECT_NE(std::string(e.what()).find("'Crab'"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace makiru
