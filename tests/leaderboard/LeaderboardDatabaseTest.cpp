/*
 * Checks where the leaderboard's names and flags come from. CountryFlagsContainer maps country
 * codes to flag sprites, with a default for codes it does not know; LeaderboardDatabase combines
 * it with a list of names to give the player fixed data and competitors random data. Some tests
 * use a small map written in place, others load the game's own resources and so also check those
 * files. Broken flag data throws in the container, while resources that cannot be loaded are
 * logged by the database, which then carries on with its defaults.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "leaderboard/CountryFlagsContainer.h"
#include "leaderboard/LeaderboardDatabase.h"
#include "leaderboard/LeaderboardTestSupport.h"
#include "platform/Console.h"
#include "platform/Json.h"

namespace makiru::test {
namespace {

// The two arrays pair up by index, so "tr" belongs to "Flags/tr". There is no "nan" key, which
// matters for the empty-code test.
CountryFlagsContainer SmallFlags() {
  return CountryFlagsContainer::FromJson(Json::parse(R"({"defaultFlag": "Flags/default",
      "flags": {"m_keys": ["tr", "de", "row"], "m_values": ["Flags/tr", "Flags/de", "Flags/row"]}})"));
}

TEST(CountryFlagsTest, KnownCodesInAnyCaseGiveTheirFlag) {
  Engine engine;
  const auto flags = SmallFlags();
  Console::Capture capture;
  EXPECT_EQ(flags.GetFlag("tr"), "Flags/tr");
  EXPECT_EQ(flags.GetFlag("DE"), "Flags/de");
  EXPECT_EQ(flags.GetFlag("xx"), "Flags/default");
  EXPECT_TRUE(capture.Lines().empty()) << "an unknown code is not an error";
}

TEST(CountryFlagsTest, EmptyCodeIsLoggedAndGivesTheDefault) {
  Engine engine;
  const auto flags = SmallFlags();
  Console::Capture capture;
  // The error is logged first and the lookup still goes on; it ends at the default because this
  // map has no entry for the substitute code.
  EXPECT_EQ(flags.GetFlag(""), "Flags/default");
  EXPECT_TRUE(capture.Contains(ConsoleChannel::Error, "Country Code is NULL or EMPTY!!!"));
}

TEST(CountryFlagsTest, EmptyCodeIsLookedUpAsNaN) {
  Engine engine;
  const auto flags = CountryFlagsContainer::FromJson(Json::parse(
      R"({"defaultFlag": "Flags/default", "flags": {"m_keys": ["nan"], "m_values": ["Flags/nan"]}})"));
  Console::Capture capture;
  // The empty code is replaced by "NaN", which matches the lower-case key because lookups ignore
  // case.
  EXPECT_EQ(flags.GetFlag(""), "Flags/nan");
}

TEST(CountryFlagsTest, RandomCodesAreDrawnFromEveryKey) {
  Engine engine;
  const auto flags = SmallFlags();
  std::set<std::string> drawn;
  // With three equally likely keys, the chance of missing a given one in 100 draws is (2/3)^100,
  // about 2 in 10^18, so the test does not fail by bad luck.
  for (int i = 0; i < 100; ++i) drawn.insert(flags.GetRandomCountryCode());
  EXPECT_EQ(drawn, (std::set<std::string>{"tr", "de", "row"}));
  // Without any keys there is nothing to draw from, and the result is an empty code.
  EXPECT_EQ(CountryFlagsContainer().GetRandomCountryCode(), "");
}

TEST(CountryFlagsTest, MalformedFlagsAreRefused) {
  // In turn: no flags at all, no values, arrays of unequal length, a key that is not text, and a
  // default flag that is not text. The last case has valid empty arrays, so only its default can
  // cause the refusal.
  for (const char* json : {R"({})", R"({"flags": {"m_keys": ["tr"]}})",
                           R"({"flags": {"m_keys": ["tr"], "m_values": []}})",
                           R"({"flags": {"m_keys": [1], "m_values": ["Flags/tr"]}})",
                           R"({"defaultFlag": 3, "flags": {"m_keys": [], "m_values": []}})"})
    EXPECT_THROW(CountryFlagsContainer::FromJson(Json::parse(json)), CountryFlagsError) << json;
}

TEST(CountryFlagsTest, TheGamesFlagsCoverTwelveCountriesThePlayerAndTheDefault) {
  Engine engine(TestEngineOptions());
  const auto json = engine.GetResources().LoadJson("Leaderboard/CountryFlags");
  ASSERT_TRUE(json);
  const auto flags = CountryFlagsContainer::FromJson(*json);
  EXPECT_FALSE(flags.DefaultFlag().empty());
  EXPECT_TRUE(flags.Flags().ContainsKey("row"));
  // Twelve countries and the player's "row" entry make 13; more may be added without breaking the
  // test.
  EXPECT_GE(flags.Flags().Count(), 13u);
  // Starts with the default sprite, so the size check below fails both when two codes share a
  // sprite and when a code reuses the default.
  std::set<std::string> sprites{flags.DefaultFlag()};
  for (const auto& [code, sprite] : flags.Flags()) {
    EXPECT_EQ(code, [&] {
      std::string lower = code;
      std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
      return lower;
    }()) << "codes are kept in lower case";
    sprites.insert(sprite);
  }
  EXPECT_EQ(sprites.size(), flags.Flags().Count() + 1) << "every flag has its own sprite";

  // Every sprite the table can show has a look for the renderer.
  const auto looks = engine.GetResources().LoadJson("Sprites/Flags");
  ASSERT_TRUE(looks);
  for (const std::string& sprite : sprites) {
    // Must stop the test when the entry is missing, because the next line indexes it.
    ASSERT_TRUE(looks->contains(sprite)) << sprite;
    EXPECT_FALSE((*looks)[sprite]["colors"].empty()) << sprite;
  }
}

class LeaderboardDatabaseTest : public ::testing::Test {
 protected:
  LeaderboardDatabaseTest() : engine(TestEngineOptions()) {
    // The prefab names its component by text, so the type has to be registered before Build
    // instantiates one.
    RegisterLeaderboardComponents(engine.Registry());
  }
  LeaderboardDatabase& Build(Json fields) {
    // The fields are taken by value, so adding the type here leaves the caller's data alone. The
    // returned component belongs to the engine and lives no longer than it does.
    fields["type"] = "LeaderboardDatabase";
    GameObject* object =
        engine.Instantiate(Prefab::FromJson({{"name", "Db"}, {"components", {fields}}}));
    return *object->GetComponent<LeaderboardDatabase>();
  }
  Engine engine;
};

TEST_F(LeaderboardDatabaseTest, ThePlayerIsYouUnderTheRowFlag) {
  auto& database = Build({{"countryFlags", "Leaderboard/CountryFlags"}});
  EXPECT_EQ(database.GetName(true), "YOU");
  EXPECT_EQ(database.GetFlag(true), database.CountryFlags().GetFlag("row"));
  // Rules out that "row" is simply missing and both calls fell back to the default.
  EXPECT_NE(database.GetFlag(true), database.CountryFlags().DefaultFlag());
}

TEST_F(LeaderboardDatabaseTest, CompetitorsDrawNamesAndFlagsAtRandom) {
  auto& database = Build({{"countryFlags", "Leaderboard/CountryFlags"}});
  std::set<std::string> names, flags;
  const auto known = database.CountryFlags().Flags().Values();
  // For 20 equally likely names, the chance that a given one never appears in 400 draws is
  // 0.95^400, about 1 in 10^9.
  for (int i = 0; i < 400; ++i) {
    const std::string name = database.GetName(false);
    ASSERT_NE(std::find(LeaderboardDatabase::names.begin(), LeaderboardDatabase::names.end(), name),
              LeaderboardDatabase::names.end())
        << name;
    names.insert(name);
    const std::string flag = database.GetFlag(false);
    // The default flag is not in this list, so each competitor's code must be one the container
    // knows. The player's "row" flag can be drawn too.
    ASSERT_NE(std::find(known.begin(), known.end(), flag), known.end()) << flag;
    flags.insert(flag);
  }
  EXPECT_EQ(names.size(), 20u);
  EXPECT_EQ(flags.size(), known.size());
}

TEST_F(LeaderboardDatabaseTest, TheBuiltInNamesAreTheTwentyInTheirOrder) {
  ASSERT_EQ(LeaderboardDatabase::names.size(), 20u);
  // Both ends and one entry in between are compared, so names that moved to other places are
  // noticed.
  EXPECT_EQ(LeaderboardDatabase::names.front(), "Luke");
  EXPECT_EQ(LeaderboardDatabase::names[9], "Jacqueline");
  EXPECT_EQ(LeaderboardDatabase::names.back(), "Christine");
}

TEST_F(LeaderboardDatabaseTest, NamesCanComeFromData) {
  auto& database = Build({{"competitorNames", "Leaderboard/CompetitorNames"}});
  EXPECT_EQ(database.CompetitorNames(), LeaderboardDatabase::names)
      << "the game's names file holds the same twenty";
}

TEST_F(LeaderboardDatabaseTest, MissingDataIsReportedAndTheDefaultsStay) {
  // The capture must exist before Build, because the errors are logged while the component is
  // being created.
  Console::Capture capture;
  auto& database = Build({{"countryFlags", "Leaderboard/Nope"}, {"competitorNames", "Nope"}});
  EXPECT_TRUE(capture.Contains(ConsoleChannel::Error,
                               "LeaderboardDatabase: the country flags \"Leaderboard/Nope\" cannot "
                               "be loaded; every flag stays empty"));
  EXPECT_TRUE(capture.Contains(ConsoleChannel::Error,
                               "LeaderboardDatabase: the competitor names \"Nope\" cannot be read "
                               "as a list of names; the built-in names are used"));
  EXPECT_EQ(database.CompetitorNames(), LeaderboardDatabase::names);
  // Without the data the container has neither keys nor a default, so the random code and its flag
  // are both empty.
  EXPECT_EQ(database.GetFlag(false), "") << "no flag rather than a crash";
}

}  // namespace
}  // namespace makiru::test
