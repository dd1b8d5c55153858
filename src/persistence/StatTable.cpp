/*
 * Keeps the stats in a vector in insertion order, beside a hash index from key to vector position.
 * Entries are never removed singly, so a stored position stays valid until Clear empties both.
 */
#include "persistence/StatTable.h"

#include <stdexcept>

#include "persistence/StatExceptions.h"

namespace makiru {

void StatTable::Add(std::string key, std::unique_ptr<BaseStat> stat) {
  if (_index.contains(key))
    throw std::invalid_argument("An item with the same key has already been added. Key: " + key);
  // Indexed before the push, while size() is still the new entry's position and `key` has not been
  // moved from.
  _index.emplace(key, _entries.size());
  _entries.push_back({std::move(key), std::move(stat)});
}

void StatTable::Replace(const std::string& key, std::unique_ptr<BaseStat> stat) {
  const auto it = _index.find(key);
  if (it == _index.end()) throw KeyNotFoundException(key);
  _entries[it->second].stat = std::move(stat);
}

BaseStat& StatTable::At(std::string_view key) const {
  const auto it = _index.find(key);
  if (it == _index.end()) throw KeyNotFoundException(std::string(key));
  return *_entries[it->second].stat;
}

void StatTable::Clear() {
  _entries.clear();
  _index.clear();
}

}  // namespace makiru
