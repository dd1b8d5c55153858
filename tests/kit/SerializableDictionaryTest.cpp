/*
 * Checks a dictionary that keeps its live contents apart from two optional arrays, m_keys and
 * m_values, which hold the form that is saved. OnBeforeSerialize writes the contents into the
 * arrays, and OnAfterDeserialize refills the contents from them when they match. Enumeration
 * follows insertion order, so the expected lists below are exact sequences. A small subclass at
 * the end stores its values in another type through the two conversion hooks.
 */
#include "kit/SerializableDictionary.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace makiru {
namespace {

using Flags = SerializableDictionary<std::string, int>;
using Pairs = std::vector<std::pair<std::string, int>>;

Pairs Contents(const Flags& flags) {
  return Pairs(flags.begin(), flags.end());
}

TEST(SerializableDictionary, StoringWritesBothArraysInEnumerationOrder) {
  Flags flags;
  flags["tr"] = 90;
  flags.Add("de", 49);
  flags["an"] = 1;
  flags["tr"] = 91;  // replacing keeps the place
  flags.OnBeforeSerialize();
  EXPECT_EQ(flags.m_keys, (std::vector<std::string>{"tr", "de", "an"}));
  EXPECT_EQ(flags.m_values, (std::vector<int>{91, 49, 1}));
  EXPECT_EQ(Contents(flags), (Pairs{{"tr", 91}, {"de", 49}, {"an", 1}}));
}

TEST(SerializableDictionary, LoadingRefillsTheDictionaryAndDropsTheArrays) {
  Flags flags;
  // Loading replaces the contents and does not merge into them: "old" is missing from the expected
  // pairs.
  flags["old"] = 7;
  flags.m_keys = {"b", "a"};
  flags.m_values = {2, 1};
  flags.OnAfterDeserialize();
  EXPECT_EQ(Contents(flags), (Pairs{{"b", 2}, {"a", 1}}));
  EXPECT_FALSE(flags.m_keys.has_value());
  EXPECT_FALSE(flags.m_values.has_value());
}

TEST(SerializableDictionary, LoadingMismatchedOrMissingArraysChangesNothing) {
  struct Case {
    std::optional<std::vector<std::string>> keys;
    std::optional<std::vector<int>> values;
  };
  // In turn: two keys against one value, keys without values, and values without keys.
  const std::vector<Case> cases = {
      {std::vector<std::string>{"a", "b"}, std::vector<int>{1}},
      {std::vector<std::string>{"a"}, std::nullopt},
      {std::nullopt, std::vector<int>{1}},
  };
  for (const auto& c : cases) {
    Flags flags;
    flags["kept"] = 5;
    flags.m_keys = c.keys;
    flags.m_values = c.values;
    flags.OnAfterDeserialize();
    EXPECT_EQ(Contents(flags), (Pairs{{"kept", 5}}));
    // A refused load also leaves the arrays as they were, while a successful one empties them.
    EXPECT_EQ(flags.m_keys, c.keys);
    EXPECT_EQ(flags.m_values, c.values);
  }
}

TEST(SerializableDictionary, DictionaryOperationsForwardToTheLiveContents) {
  Flags flags;
  flags.Add("a", 1);
  flags.Add("b", 2);
  flags.Add("c", 3);
  EXPECT_THROW(flags.Add("a", 9), DuplicateKeyException);
  EXPECT_TRUE(flags.ContainsKey("b"));
  EXPECT_EQ(flags.At("c"), 3);
  // Reading through a const reference picks the operator[] that throws; the other one is used
  // above to store new keys.
  const Flags& view = flags;
  EXPECT_THROW((void)view["missing"], KeyNotFoundException);
  EXPECT_THROW((void)flags.At("missing"), KeyNotFoundException);
  EXPECT_FALSE(flags.ContainsKey("missing")) << "reading never inserts";

  int value = 0;
  EXPECT_TRUE(flags.TryGetValue("b", value));
  EXPECT_EQ(value, 2);
  EXPECT_FALSE(flags.TryGetValue("z", value));

  EXPECT_TRUE(flags.Remove("a"));
  EXPECT_FALSE(flags.Remove("a"));
  flags["a"] = 4;  // a re-added key goes to the end
  EXPECT_EQ(flags.Keys(), (std::vector<std::string>{"b", "c", "a"}));
  EXPECT_EQ(flags.Values(), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(flags.Count(), 3u);
  EXPECT_EQ(flags.At("c"), 3) << "lookups survive the removal before them";

  // Three entries from index 1 fill slots 1 to 3 and leave slot 0 at its default. With three slots
  // only two remain after index 1, so the copy is refused.
  Pairs copy(4);
  flags.CopyTo(copy, 1);
  EXPECT_EQ(copy, (Pairs{{"", 0}, {"b", 2}, {"c", 3}, {"a", 4}}));
  Pairs tooSmall(3);
  EXPECT_THROW(flags.CopyTo(tooSmall, 1), ArgumentException);

  flags.Clear();
  EXPECT_EQ(flags.Count(), 0u);
  EXPECT_FALSE(flags.ContainsKey("b"));
}

// Values kept in another form than they are used: whole numbers stored as texts.
class NumberTexts : public SerializableDictionaryBase<int, int, std::string> {
 protected:
  // Assigns by index, so the storage must already have an element at i.
  void SetValue(std::vector<std::string>& storage, std::size_t i, const int& value) override {
    storage[i] = std::to_string(value);
  }
  int GetValue(const std::vector<std::string>& storage, std::size_t i) const override {
    return std::stoi(storage[i]);
  }
};

TEST(SerializableDictionary, TheBaseWritesAndReadsValuesThroughTheStorageForm) {
  NumberTexts numbers;
  numbers[3] = 30;
  numbers[1] = 10;
  numbers.OnBeforeSerialize();
  EXPECT_EQ(numbers.m_values, (std::vector<std::string>{"30", "10"}));

  // The keys are still {3, 1} from the save above, so 3 now pairs with "7" and 1 with "8".
  numbers.m_values = {"7", "8"};
  numbers.OnAfterDeserialize();
  EXPECT_EQ(numbers.At(3), 7);
  EXPECT_EQ(numbers.At(1), 8);
}

}  // namespace
}  // namespace makiru
