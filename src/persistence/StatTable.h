#pragma once
// The stat table: stats by key, in the order they were added. Loading and saving walk it in
// that order.
//
//   StatTable table;
//   table.Emplace<IntStat>("PlayerLevel", 1, 2147483647, 1);
//   table.At("PlayerLevel").Get<int>();     // 1
//   table.At("Missing");                    // throws KeyNotFoundException
//
// The table owns its stats. Replace swaps the object under a key (the loader does this), so a
// reference to a stat is only good until its key is replaced or the table is cleared; reach
// stats through the table by key.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "persistence/BaseStat.h"

namespace makiru {

class StatTable {
 public:
  struct Entry {
    std::string key;
    std::unique_ptr<BaseStat> stat;
  };

  StatTable() = default;
  StatTable(const StatTable&) = delete;
  StatTable& operator=(const StatTable&) = delete;

  // Throws std::invalid_argument when the key is already in the table.
  void Add(std::string key, std::unique_ptr<BaseStat> stat);
  template <typename S, typename... Args>
  S& Emplace(std::string key, Args&&... args) {
    auto stat = std::make_unique<S>(std::forward<Args>(args)...);
    S& added = *stat;
    Add(std::move(key), std::move(stat));
    return added;
  }

  // Puts `stat` in place of the stat under `key`, keeping the key's position.
  void Replace(const std::string& key, std::unique_ptr<BaseStat> stat);

  bool Contains(const std::string& key) const { return _index.contains(key); }
  // By a key of any string kind, so that a lookup by a literal key makes no string.
  BaseStat& At(std::string_view key) const;
  std::size_t Size() const { return _entries.size(); }
  void Clear();

  auto begin() const { return _entries.begin(); }
  auto end() const { return _entries.end(); }

 private:
  std::vector<Entry> _entries;
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const {
      return std::hash<std::string_view>{}(key);
    }
  };
  std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>> _index;
};

}  // namespace makiru
