#pragma once
// A stat store that only keeps a table in memory: the same typed access as PlayerStats, with
// nothing loaded or saved.
//
//   TempStats::Initialize(PlayerData::TmpStats());
//   TempStats::Set<int>("Combo", 3);
//
// Class-wide; it keeps a reference to the adopted table, which must outlive its use. Using it
// before Initialize throws std::logic_error.

#include <string>
#include <type_traits>

#include "persistence/StatRange.h"
#include "persistence/StatTable.h"
#include "platform/ClassWideReset.h"

namespace makiru {

class TempStats {
 public:
  TempStats() = delete;

  static void Initialize(StatTable& stats) { _stats = &stats; }

  template <typename T>
  static StatResult<T> Get(const std::string& statKey) {
    return Table().At(statKey).Get<T>();
  }
  template <typename T>
  static void Set(const std::string& statKey, const std::type_identity_t<T>& value) {
    Table().At(statKey).Set<T>(value);
  }
  template <typename T>
  static T GetMin(const std::string& statKey) {
    return StatRange::Min<T>(Table(), statKey);
  }
  template <typename T>
  static T GetMax(const std::string& statKey) {
    return StatRange::Max<T>(Table(), statKey);
  }

 private:
  static StatTable& Table();

  static StatTable* _stats;
  static const ClassWideReset _reset;
};

}  // namespace makiru
