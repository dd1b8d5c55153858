#pragma once
// A dictionary that enumerates its pairs in insertion order.
//
//   OrderedDictionary<std::string, int> d;
//   d["b"] = 2; d.Add("a", 1);         // enumerates b, a
//   d.Remove("b"); d["b"] = 3;         // enumerates a, b
//
// Replacing the value of a present key keeps its place; removing a key closes the gap and a
// re-added key goes to the end. Lookups are logarithmic (keys need operator<); removal is
// linear. Reading a missing key through `At` or the const indexer throws KeyNotFoundException;
// the non-const indexer inserts a default value, so `d[key] = value` adds or replaces.

#include <algorithm>
#include <cstddef>
#include <map>
#include <utility>
#include <vector>

#include "kit/Exceptions.h"

namespace makiru {

template <typename TKey, typename TValue>
class OrderedDictionary {
 public:
  using Pair = std::pair<TKey, TValue>;
  using const_iterator = typename std::vector<Pair>::const_iterator;

  TValue& operator[](const TKey& key) {
    if (const auto it = _index.find(key); it != _index.end()) return _pairs[it->second].second;
    return Append(key, TValue{});
  }
  const TValue& operator[](const TKey& key) const { return At(key); }

  TValue& At(const TKey& key) { return _pairs[IndexOf(key)].second; }
  const TValue& At(const TKey& key) const { return _pairs[IndexOf(key)].second; }

  void Add(const TKey& key, TValue value) {
    if (ContainsKey(key))
      throw DuplicateKeyException("an item with the same key has already been added");
    Append(key, std::move(value));
  }

  bool ContainsKey(const TKey& key) const { return _index.contains(key); }

  bool Remove(const TKey& key) {
    const auto it = _index.find(key);
    if (it == _index.end()) return false;
    const std::size_t removed = it->second;
    _index.erase(it);
    _pairs.erase(_pairs.begin() + static_cast<std::ptrdiff_t>(removed));
    for (auto& [k, position] : _index)
      if (position > removed) --position;
    return true;
  }

  bool TryGetValue(const TKey& key, TValue& value) const {
    const auto it = _index.find(key);
    if (it == _index.end()) return false;
    value = _pairs[it->second].second;
    return true;
  }

  void Clear() {
    _pairs.clear();
    _index.clear();
  }
  std::size_t Count() const { return _pairs.size(); }

  std::vector<TKey> Keys() const {
    std::vector<TKey> keys;
    keys.reserve(_pairs.size());
    for (const auto& pair : _pairs) keys.push_back(pair.first);
    return keys;
  }
  std::vector<TValue> Values() const {
    std::vector<TValue> values;
    values.reserve(_pairs.size());
    for (const auto& pair : _pairs) values.push_back(pair.second);
    return values;
  }

  // Copies the pairs into `array` from `index` on; the array must have room for all of them.
  void CopyTo(std::vector<Pair>& array, std::size_t index) const {
    if (index > array.size() || array.size() - index < _pairs.size())
      throw ArgumentException("the destination array is too small to hold the dictionary's pairs");
    std::copy(_pairs.begin(), _pairs.end(), array.begin() + static_cast<std::ptrdiff_t>(index));
  }

  const_iterator begin() const { return _pairs.begin(); }
  const_iterator end() const { return _pairs.end(); }

 private:
  TValue& Append(const TKey& key, TValue value) {
    _index.emplace(key, _pairs.size());
    _pairs.emplace_back(key, std::move(value));
    return _pairs.back().second;
  }
  std::size_t IndexOf(const TKey& key) const {
    const auto it = _index.find(key);
    if (it == _index.end()) throw KeyNotFoundException();
    return it->second;
  }

  std::vector<Pair> _pairs;
  std::map<TKey, std::size_t> _index;
};

}  // namespace makiru
