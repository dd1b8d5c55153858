/*
 * Exercises the observable list and dictionary through their Changed event: one raise per
 * successful change, none for reads, misses or calls that throw. The tests attach a counting
 * handler, act on the collection, then compare the count and the contents. The handler counts
 * while its ScopedConnection lives, so the tests hold that connection in a local.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "persistence/ObservableDict.h"
#include "persistence/ObservableList.h"

namespace makiru {
namespace {

template <typename Collection>
[[nodiscard]] ScopedConnection Counter(Collection& collection, int& counter) {
  // The handler keeps a reference to the counter, so the counter must outlive the connection.
  // Callers declare the counter first, as locals are destroyed in reverse order.
  return collection.Changed.Add([&counter] { ++counter; });
}

TEST(ObservableList, EachChangeRaisesOnceAndReadsRaiseNothing) {
  struct Case {
    const char* name;
    std::function<void(ObservableList<int>&)> act;
    int changes;
    std::vector<int> after;
  };
  const std::vector<Case> cases = {
      {"Add", [](auto& l) { l.Add(4); }, 1, {1, 2, 3, 4}},
      {"Remove found", [](auto& l) { EXPECT_TRUE(l.Remove(2)); }, 1, {1, 3}},
      {"Remove missing", [](auto& l) { EXPECT_FALSE(l.Remove(9)); }, 0, {1, 2, 3}},
      {"RemoveAt", [](auto& l) { l.RemoveAt(0); }, 1, {2, 3}},
      {"SetAt", [](auto& l) { l.SetAt(1, 7); }, 1, {1, 7, 3}},
      {"Clear", [](auto& l) { l.Clear(); }, 1, {}},
      {"Reads",
       [](auto& l) {
         EXPECT_EQ(l.Count(), 3u);
         EXPECT_EQ(l[2], 3);
         EXPECT_TRUE(l.Contains(1));
         std::vector<int> copy(4, 0);
         // Writing starts at index 1 of the four-slot target, so the leading 0 survives and 1, 2,
         // 3 follow it.
         l.CopyTo(copy, 1);
         EXPECT_EQ(copy, (std::vector<int>{0, 1, 2, 3}));
       },
       0,
       {1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ObservableList<int> list{1, 2, 3};
    int changes = 0;
    const ScopedConnection counting = Counter(list, changes);
    c.act(list);
    EXPECT_EQ(changes, c.changes);
    EXPECT_EQ(std::vector<int>(list.begin(), list.end()), c.after);
  }
}

TEST(ObservableList, MisuseThrowsWithoutRaising) {
  ObservableList<int> list{1};
  int changes = 0;
  const ScopedConnection counting = Counter(list, changes);
  // Index 1 is already one past the end of a one-element list.
  EXPECT_THROW(list.RemoveAt(1), std::out_of_range);
  EXPECT_THROW(list.SetAt(5, 1), std::out_of_range);
  std::vector<int> small;
  EXPECT_THROW(list.CopyTo(small, 0), std::out_of_range);
  EXPECT_EQ(changes, 0);
}

TEST(ObservableList, ACopyHasTheElementsButNotTheHandlers) {
  ObservableList<int> original{1, 2};
  int changes = 0;
  const ScopedConnection counting = Counter(original, changes);
  ObservableList<int> copy(original);
  copy.Add(3);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(copy.Count(), 3u);
  EXPECT_EQ(original.Count(), 2u);
  ObservableList<int> fromVector(std::vector<int>{5, 6});
  EXPECT_EQ(fromVector[1], 6);
}

TEST(ObservableDict, ChangesRaiseOnceAndKeepInsertionOrder) {
  ObservableDict<std::string, int> dict;
  int changes = 0;
  const ScopedConnection counting = Counter(dict, changes);
  dict.Add("b", 1);
  dict.Add("a", 2);
  // Set on a present key replaces the value in place, so "b" stays first. "c" is absent, so the
  // next Set appends it.
  dict.Set("b", 3);
  dict.Set("c", 4);
  EXPECT_EQ(changes, 4);
  std::vector<std::string> keys;
  for (const auto& [key, value] : dict) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(dict.At("b"), 3);

  EXPECT_THROW(dict.Add("a", 9), std::invalid_argument);
  EXPECT_FALSE(dict.Remove("zz"));
  EXPECT_THROW(dict.At("zz"), KeyNotFoundException);
  // The refused Add, the missed Remove and the failed lookup leave the count at 4; the Remove and
  // Clear below bring it to 6.
  EXPECT_EQ(changes, 4);
  EXPECT_TRUE(dict.Remove("a"));
  dict.Clear();
  EXPECT_EQ(changes, 6);
  EXPECT_EQ(dict.Count(), 0u);
}

}  // namespace
}  // namespace makiru
