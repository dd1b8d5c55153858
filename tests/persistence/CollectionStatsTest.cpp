/*
 * Tests the saved values whose content is a live list, dictionary or model instead of plain text.
 * Get or Model hands out a reference to the live object; edits made through it flow back by change
 * events, which mark the stat dirty and bring Current, its JSON text, up to date. In the other
 * direction, Set and Reconstruct parse text and refill the live object, Set as a change and
 * Reconstruct as a clean load. The two also differ when the text is bad: Set leaves the content
 * alone, Reconstruct empties it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "persistence/DictStat.h"
#include "persistence/IngredientType.h"
#include "persistence/ListStat.h"
#include "persistence/ObjectStat.h"

namespace makiru {
namespace {

using Ingredients = ObservableList<IngredientType>;

std::vector<IngredientType> Items(const Ingredients& list) {
  return {list.begin(), list.end()};
}

// The constructor accepts empty text, a bare array or the wrapped object, and rewrites it to the
// compact wrapped form. The stat stays clean even when that changed the text.
TEST(ListStat, ConstructionNormalisesTheTextToTheSavedForm) {
  struct Case {
    std::string text;
    std::vector<int> items;
    std::string current;
  };
  const std::vector<Case> cases = {
      {"", {}, R"({"_list":[]})"},
      {"[3,5]", {3, 5}, R"({"_list":[3,5]})"},
      {R"({"_list" : [8, 11]})", {8, 11}, R"({"_list":[8,11]})"},
      {"[]", {}, R"({"_list":[]})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ListStat<int> stat(c.text);
    const auto& list = stat.Get<ObservableList<int>>();
    EXPECT_EQ(std::vector<int>(list.begin(), list.end()), c.items);
    EXPECT_EQ(stat.Current(), c.current);
    EXPECT_FALSE(stat.IsDirty());
  }
  EXPECT_THROW(ListStat<int>("not json"), StatFormatException);
}

// Each edit raises Changed once, and Current already holds the new text afterwards. Enum items are
// saved as their numbers, here 8 for Salmon and 11 for Tuna.
TEST(ListStat, EditingTheLiveListMarksDirtyAndRewritesTheText) {
  ListStat<IngredientType> stat("");
  int changes = 0;
  const ScopedConnection subscription1 = stat.Changed.Add([&changes] { ++changes; });
  auto& list = stat.Get<Ingredients>();
  list.Add(IngredientType::Salmon);
  EXPECT_TRUE(stat.IsDirty());
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(stat.Current(), R"({"_list":[8]})");
  list.Add(IngredientType::Tuna);
  EXPECT_EQ(stat.Current(), R"({"_list":[8,11]})");
  list.Clear();
  EXPECT_EQ(stat.Current(), R"({"_list":[]})");
  EXPECT_EQ(changes, 3);
}

// Text can be set but not read back through Get; Current is the way to obtain it.
TEST(ListStat, OnlyCollectionTypesReadAndOnlyTextWrites) {
  ListStat<IngredientType> stat("[1]");
  EXPECT_THROW(stat.Get<std::string>(), InvalidCastException);
  EXPECT_THROW(stat.Get<int>(), InvalidCastException);
  // The name matches but the element type does not.
  EXPECT_THROW(stat.Get<ObservableList<int>>(), InvalidCastException);
  EXPECT_THROW(stat.Set<int>(1), InvalidCastException);
  EXPECT_EQ(stat.GetStatType().name, "ObservableList<IngredientType>");
}

TEST(ListStat, SetReplacesTheContentOfTheSameLiveList) {
  ListStat<int> stat("[1,2]");
  auto& list = stat.Get<ObservableList<int>>();
  // Set reports whether something changed. Giving it the current text returns false and leaves the
  // stat clean.
  EXPECT_FALSE(stat.Set<std::string>(stat.Current()));
  EXPECT_FALSE(stat.IsDirty());
  EXPECT_TRUE(stat.Set<std::string>(R"({"_list":[7]})"));
  EXPECT_TRUE(stat.IsDirty());
  // The reference taken before Set sees the new item, so the list is refilled in place and holders
  // need not fetch it again.
  EXPECT_EQ(std::vector<int>(list.begin(), list.end()), std::vector<int>{7});
  EXPECT_EQ(stat.Current(), R"({"_list":[7]})");
  EXPECT_THROW(stat.Set<std::string>("{broken"), StatFormatException);
  // Rejected text must not disturb the content that was there before.
  EXPECT_EQ(list[0], 7);
}

// The list object survives Reconstruct but handlers attached from outside do not, so observers
// have to subscribe again. The stat's own tracking still works: the later Add marks it dirty.
TEST(ListStat, ReconstructRefillsCleanAndDropsHandlersOfTheOldList) {
  ListStat<IngredientType> stat("");
  auto& list = stat.Get<Ingredients>();
  int outsider = 0;
  const ScopedConnection subscription2 = list.Changed.Add([&outsider] { ++outsider; });
  stat.Reconstruct(R"({"_list":[8,11]})");
  EXPECT_FALSE(stat.IsDirty());
  EXPECT_EQ(Items(list), (std::vector{IngredientType::Salmon, IngredientType::Tuna}));
  list.Add(IngredientType::Crab);
  EXPECT_EQ(outsider, 0);
  EXPECT_TRUE(stat.IsDirty());
  EXPECT_EQ(stat.Current(), R"({"_list":[8,11,4]})");
}

// Reconstruct is stricter than the constructor and refuses a bare array. After a failure the old 9
// is gone and the list is empty, yet Current still returns the rejected text and the stat is
// clean. The first edit replaces that text with the list's real content.
TEST(ListStat, ReconstructFromBadTextKeepsTheTextUntilTheListChanges) {
  for (const std::string bad :
       {"{\"_list\":[1,", "[3,5]", "{\"_list\":\"x\"}", "{\"_list\":[\"a\"]}"}) {
    SCOPED_TRACE(bad);
    ListStat<int> stat("[9]");
    EXPECT_THROW(stat.Reconstruct(bad), StatFormatException);
    EXPECT_EQ(stat.Current(), bad);
    EXPECT_FALSE(stat.IsDirty());
    auto& list = stat.Get<ObservableList<int>>();
    EXPECT_EQ(list.Count(), 0u);
    list.Add(2);
    EXPECT_EQ(stat.Current(), R"({"_list":[2]})");
  }
}

// Keys and values are paired by index and keep insertion order, so "b" stays ahead of "a".
TEST(DictStat, SavedFormHoldsParallelArraysInOrder) {
  DictStat<std::string, int> stat("");
  EXPECT_EQ(stat.Current(), R"({"_keys":[],"_values":[]})");
  auto& dict = stat.Get<ObservableDict<std::string, int>>();
  dict.Add("b", 2);
  dict.Add("a", 1);
  EXPECT_TRUE(stat.IsDirty());
  EXPECT_EQ(stat.Current(), R"({"_keys":["b","a"],"_values":[2,1]})");
  EXPECT_THROW(stat.Get<ObservableList<int>>(), InvalidCastException);
}

// The shorter value array is filled up with the default, and Current shows the added 0, but this
// repair on loading does not count as a change.
TEST(DictStat, AKeyWithoutValueGetsTheDefault) {
  DictStat<std::string, int> stat(R"({"_keys":["x","y"],"_values":[5]})");
  const auto& dict = stat.Get<ObservableDict<std::string, int>>();
  EXPECT_EQ(dict.At("x"), 5);
  EXPECT_EQ(dict.At("y"), 0);
  EXPECT_EQ(stat.Current(), R"({"_keys":["x","y"],"_values":[5,0]})");
  EXPECT_FALSE(stat.IsDirty());
}

// Keys sit in an array, so an int key stays a JSON number; as the name of a JSON object member it
// would have to be a string.
TEST(DictStat, ReconstructAndSet) {
  DictStat<int, std::string> stat("");
  stat.Reconstruct(R"({"_keys":[1],"_values":["one"]})");
  auto& dict = stat.Get<ObservableDict<int, std::string>>();
  EXPECT_EQ(dict.At(1), "one");
  EXPECT_FALSE(stat.IsDirty());
  EXPECT_TRUE(stat.Set<std::string>(R"({"_keys":[2],"_values":["two"]})"));
  EXPECT_FALSE(dict.ContainsKey(1));
  EXPECT_EQ(dict.At(2), "two");
  EXPECT_TRUE(stat.IsDirty());
  EXPECT_THROW(stat.Reconstruct("nope"), StatFormatException);
  EXPECT_EQ(stat.Current(), "nope");
  EXPECT_EQ(dict.Count(), 0u);
}

// A minimal model for ObjectStat. SetName raises PropertyChanged, which is how the stat learns of
// an edit; writing to name or age directly goes unannounced, which suits only models that no stat
// tracks yet.
struct Profile : IObservableModel {
  std::string name;
  int age = 0;
  void SetName(std::string value) {
    name = std::move(value);
    PropertyChanged.Raise("name");
  }
  Json ToJson() const override { return {{"name", name}, {"age", age}}; }
  // at and get throw on a missing field or a wrong type. With {"name":1} the name already fails,
  // before either field is assigned.
  void FromJson(const Json& json) override {
    name = json.at("name").get<std::string>();
    age = json.at("age").get<int>();
  }
};

TEST(ObjectStat, TheLiveModelIsSavedAsItsFields) {
  ObjectStat<Profile> stat("");
  EXPECT_EQ(stat.Current(), R"({"name":"","age":0})");
  stat.Model().SetName("Ann");
  EXPECT_TRUE(stat.IsDirty());
  EXPECT_EQ(stat.Current(), R"({"name":"Ann","age":0})");
  // The live model is reached through its interface, at the same address Model() gives. Asking Get
  // for the concrete type throws.
  EXPECT_EQ(&stat.Get<IObservableModel>(), static_cast<IObservableModel*>(&stat.Model()));
  EXPECT_THROW(stat.Get<Profile>(), InvalidCastException);
}

// Models are compared by content, so a separate object with equal fields is no change. Setting a
// different one takes over its fields, including the default age of 0.
TEST(ObjectStat, SetTakesAModelOrText) {
  ObjectStat<Profile> stat(R"({"name":"Ann","age":3})");
  Profile same;
  same.name = "Ann";
  same.age = 3;
  EXPECT_FALSE(stat.Set<IObservableModel>(same));
  EXPECT_FALSE(stat.IsDirty());

  Profile other;
  other.name = "Bo";
  int outsider = 0;
  const ScopedConnection subscription3 =
      stat.Model().PropertyChanged.Add([&outsider](const std::string&) { ++outsider; });
  EXPECT_TRUE(stat.Set<IObservableModel>(other));
  EXPECT_EQ(stat.Model().name, "Bo");
  EXPECT_EQ(stat.Current(), R"({"name":"Bo","age":0})");
  // The handler added before Set is no longer called, while the stat itself still follows the
  // model and updates Current.
  stat.Model().SetName("Cy");
  EXPECT_EQ(outsider, 0);
  EXPECT_EQ(stat.Current(), R"({"name":"Cy","age":0})");

  EXPECT_TRUE(stat.Set<std::string>(R"({"name":"Di","age":7})"));
  EXPECT_EQ(stat.Model().age, 7);
  EXPECT_THROW(stat.Set<std::string>(R"({"name":1})"), StatFormatException);
  EXPECT_EQ(stat.Model().name, "Di");
}

}  // namespace
}  // namespace makiru
