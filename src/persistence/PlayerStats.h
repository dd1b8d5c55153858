#pragma once
// The stat store: the player's stats, loaded from the engine's key-value store at start-up,
// handed out by key, and written back when they have changed.
//
//   PlayerStats::Initialize(PlayerData::Stats());     // load, or write the defaults
//   PlayerStats::Set<int>("PlayerLevel", 5);          // clamped, marked dirty
//   PlayerStats::Get<int>("PlayerLevel");             // 5
//   PlayerStats::SaveDirtyStats();                    // writes "PlayerLevel", commits the file
//
// Saving: a routine on the kit's routine runner calls SaveDirtyStats every 15 seconds of real
// time (time scale has no effect), first when it starts; pause and quit save too. Every save
// ends with a commit of the key-value store, so the file always holds the values of the last
// save. The store is reached as Engine::Current().Store() at each read and write, so the stat
// store follows whichever engine is current.
//
// Stored form: the key is the stat key; ints, floats, bools and 64-bit ints are stored typed,
// dates as their tick count, strings, lists ({"_list":[8,11]}), dictionaries
// ({"_keys":[...],"_values":[...]}) and models as text.
//
// A stored value that does not convert exactly to its stat's type (2^32 + 5 for an int,
// infinity for a float, a text that is no number) is reported with a warning that quotes it
// (cut short), and the stat plays its default. Stored text that a list, dictionary or model
// stat cannot read, or longer than MaxStructuredTextBytes, is reported on the error console
// and the stat starts empty. Either way the stat stays clean, so the stored value stays in
// the store until the game changes the stat.
//
// Class-wide; it keeps a reference to the table passed to Initialize, which must outlive it
// (PlayerData's table lives for the process). Before Initialize, access throws
// std::logic_error. Main thread only.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "kit/ZelLog.h"
#include "persistence/StatRange.h"
#include "persistence/StatTable.h"
#include "persistence/StringStat.h"
#include "platform/ClassWideReset.h"
#include "platform/Routine.h"

namespace makiru {

class PlayerStats {
 public:
  PlayerStats() = delete;

  static ZelLog Log;
  static constexpr std::size_t MaxStructuredTextBytes = 64 * 1024;

  // Adopts `stats`, loads every stat the store holds and writes the default of every other,
  // then starts the save routine (a second Initialize in one engine starts no second routine).
  static void Initialize(StatTable& stats);

  static bool HasStat(const std::string& statKey);
  template <typename T>
  static StatResult<T> Get(std::string_view statKey) {
    return Table().At(statKey).Get<T>();
  }
  template <typename T>
  static void Set(std::string_view statKey, const std::type_identity_t<T>& value) {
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

  // Writes every dirty stat in table order, marks it clean, and commits the store.
  static void SaveDirtyStats();
  static void OnPauseStateChanged(bool isPaused);
  static void OnAppQuit();

 private:
  static StatTable& Table();
  static void PopulateFromDeviceStore(const std::string& statKey);
  static void PopulateStructured(const std::string& statKey, StringStat& stat);
  // The stored value as T; nullopt when it does not convert exactly.
  template <typename T>
  static std::optional<T> LoadValueFromDeviceStore(const std::string& statKey);
  template <typename T>
  static T LoadValueOrDefault(const std::string& statKey, const T& fallback);
  static void SaveToDeviceStore(const std::string& statKey, const StatType& type);
  static Routine SavePlayerStatsCoroutine(int waitTime);

  static StatTable* _stats;
  static const ClassWideReset _reset;
};

}  // namespace makiru
