/*
 * Checks how a group's settings patch is read and merged over the game's settings, following JSON
 * merge patch: objects merge key by key, null removes a key, and other values replace what was
 * there. ParseSettingsPatch accepts only an object, and its result is what MergeGroupSettings
 * takes, while MergePatch itself works on JSON values of any type.
 */
#include "tracker/experiments/GroupSettings.h"

#include <gtest/gtest.h>

namespace makiru::tracker_test {
namespace {

using nlohmann::ordered_json;
using tracker::experiments::MergeGroupSettings;
using tracker::experiments::MergePatch;
using tracker::experiments::ParseSettingsPatch;
using tracker::experiments::SettingsError;

TEST(GroupSettingsTest, MergePatchGivesTheResultsOfTheRfcExamples) {
  // RFC 7386, Appendix A: original, patch, result.
  struct Case {
    const char* target;
    const char* patch;
    const char* result;
  };
  // For example, [1,2] patched with {"a":"b","c":null} drops the array, starts from an empty
  // object, adds a and has no c to remove, giving {"a":"b"}.
  for (const Case& c : std::initializer_list<Case>{
           {R"({"a":"b"})", R"({"a":"c"})", R"({"a":"c"})"},
           {R"({"a":"b"})", R"({"b":"c"})", R"({"a":"b","b":"c"})"},
           {R"({"a":"b"})", R"({"a":null})", R"({})"},
           {R"({"a":"b","b":"c"})", R"({"a":null})", R"({"b":"c"})"},
           {R"({"a":["b"]})", R"({"a":"c"})", R"({"a":"c"})"},
           {R"({"a":"c"})", R"({"a":["b"]})", R"({"a":["b"]})"},
           {R"({"a":{"b":"c"}})", R"({"a":{"b":"d","c":null}})", R"({"a":{"b":"d"}})"},
           {R"({"a":[{"b":"c"}]})", R"({"a":[1]})", R"({"a":[1]})"},
           {R"(["a","b"])", R"(["c","d"])", R"(["c","d"])"},
           {R"({"a":"b"})", R"(["c"])", R"(["c"])"},
           {R"({"a":"foo"})", R"(null)", R"(null)"},
           {R"({"a":"foo"})", R"("bar")", R"("bar")"},
           {R"({"e":null})", R"({"a":1})", R"({"e":null,"a":1})"},
           {R"([1,2])", R"({"a":"b","c":null})", R"({"a":"b"})"},
           {R"({})", R"({"a":{"bb":{"ccc":null}}})", R"({"a":{"bb":{}}})"},
       }) {
    // Results are compared as text, so key order counts too. That is why ordered_json is used: it
    // keeps keys in the order they were added.
    EXPECT_EQ(MergePatch(ordered_json::parse(c.target), ordered_json::parse(c.patch)).dump(),
              c.result)
        << c.target << " patched with " << c.patch;
  }
}

TEST(GroupSettingsTest, AGroupsSettingsAreMergedOverTheGamesKeepingTheirOrder) {
  // Inside ads, every goes from 3 to 5 and rewarded is removed. The key ads keeps its place and
  // the new key blades goes last.
  ordered_json patch = ParseSettingsPatch(R"({"ads":{"every":5,"rewarded":null},"blades":4})");
  EXPECT_EQ(MergeGroupSettings(R"({"speed":1.5,"ads":{"rewarded":true,"every":3},"tutorial":true})",
                               patch),
            R"({"speed":1.5,"ads":{"every":5},"tutorial":true,"blades":4})");
  // Without game settings the merge starts from an empty object, and the null for rewarded must
  // not show up in the result.
  EXPECT_EQ(MergeGroupSettings(std::nullopt, patch), R"({"ads":{"every":5},"blades":4})");
  EXPECT_EQ(MergeGroupSettings(R"({"speed":1})", ParseSettingsPatch("{}")), R"({"speed":1})");
}

TEST(GroupSettingsTest, SettingsThatCannotBeMergedAreRefusedClearly) {
  ordered_json patch = ParseSettingsPatch(R"({"blades":4})");
  EXPECT_THROW(MergeGroupSettings("{not json", patch), SettingsError);
  // Empty text is not the same as no settings: std::nullopt merges, "" is refused as invalid JSON.
  EXPECT_THROW(MergeGroupSettings("", patch), SettingsError);
  for (const char* text : {"", "{", "[1]", "3", "null", "\"x\""}) {
    EXPECT_THROW(ParseSettingsPatch(text), SettingsError) << text;
  }
  // Caught by hand to read the message; the loop above has already shown that this text throws.
  try {
    ParseSettingsPatch("[1]");
  } catch (const SettingsError& error) {
    EXPECT_STREQ(error.what(), "a group's settings are a JSON object, not array");
  }
}

}  // namespace
}  // namespace makiru::tracker_test
