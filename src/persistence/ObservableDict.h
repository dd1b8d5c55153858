#pragma once
// A dictionary that announces every change through its Changed event; the live value of a
// dictionary stat. It keeps its pairs in insertion order, which is the order the stat writes.
//
//   ObservableDict<std::string, int> scores;
//   scores.Add("alice", 3);     // Changed once
//   scores.Set("alice", 4);     // Changed once
//
// Reading never raises Changed. Copies and moves behave as for ObservableList.

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

#include "persistence/StatExceptions.h"
#include "platform/Event.h"

namespace makiru {

template <typename K, typename V>
class ObservableDict {
 public:
  using Pair = std::pair<K, V>;

  Event<> Changed;

  ObservableDict() = default;
  ObservableDict(const ObservableDict& other) : _dict(other._dict) {}
  ObservableDict(ObservableDict&&) noexcept = default;
  ObservableDict& operator=(const ObservableDict&) = delete;
  ObservableDict& operator=(ObservableDict&&) noexcept = default;

  std::size_t Count() const { return _dict.size(); }
  bool ContainsKey(const K& key) const { return Find(key) != _dict.end(); }
  // Throws KeyNotFoundException for a key that is not in the dictionary.
  const V& At(const K& key) const {
    const auto it = Find(key);
    if (it == _dict.end()) throw KeyNotFoundException();
    return it->second;
  }
  auto begin() const { return _dict.begin(); }
  auto end() const { return _dict.end(); }

  // Throws std::invalid_argument when the key is already present.
  void Add(K key, V value) {
    if (ContainsKey(key)) throw std::invalid_argument("ObservableDict::Add: duplicate key");
    _dict.emplace_back(std::move(key), std::move(value));
    Changed.Raise();
  }
  // Adds or replaces.
  void Set(const K& key, V value) {
    const auto it = Find(key);
    if (it == _dict.end())
      _dict.emplace_back(key, std::move(value));
    else
      _dict[static_cast<std::size_t>(it - _dict.begin())].second = std::move(value);
    Changed.Raise();
  }
  // False, and no event, when the key is not present.
  bool Remove(const K& key) {
    const auto it = Find(key);
    if (it == _dict.end()) return false;
    _dict.erase(it);
    Changed.Raise();
    return true;
  }
  void Clear() {
    _dict.clear();
    Changed.Raise();
  }

 private:
  typename std::vector<Pair>::const_iterator Find(const K& key) const {
    return std::find_if(_dict.begin(), _dict.end(), [&](const Pair& p) { return p.first == key; });
  }

  std::vector<Pair> _dict;
};

}  // namespace makiru
