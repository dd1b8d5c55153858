#pragma once
// The game's player data: its stat table with the defaults, and typed properties over it.
//
//   PlayerStats::Initialize(PlayerData::Stats());     // at start-up, once
//   PlayerData::SetMoney(PlayerData::Money() + 4);
//   PlayerData::CurrentIngredients().Add(IngredientType::Salmon);   // the live list
//   _speed = PlayerData::SpeedLevelUpgraded.Add(EventHandler<>::Bind<&Panel::OnSpeed>(this));
//
// Every property reads and writes through PlayerStats under its key, so PlayerStats must be
// initialized with Stats() before a property is used. Setting one of the three upgrade
// levels raises its level event, then UpgradeLevelSet, even when the value did not change.
//
// The table is class-wide and lives for the process; its entries are replaced by loading,
// so nothing should keep a reference to a stat. RestoreDefaults puts every entry back to its
// default, in place, for the start of a fresh run in the same process (tests, a debug reset);
// it changes nothing in the save data and leaves subscribers of the class-wide events alone.

#include <optional>
#include <string_view>

#include "persistence/IngredientType.h"
#include "persistence/ObservableList.h"
#include "persistence/StatTable.h"
#include "platform/ClassWideReset.h"
#include "platform/Event.h"

namespace makiru {

class PlayerData {
 public:
  // A named int property, for code that picks a property by name (the upgrade panel).
  struct IntProperty {
    int (*get)();
    void (*set)(int);
  };

  static PlayerData& Instance();
  static StatTable& Stats();
  // A second table that nothing fills.
  static StatTable& TmpStats();
  static void RestoreDefaults();

  static inline Event<> UpgradesReset;
  static inline Event<> SpeedLevelUpgraded;
  static inline Event<> CountLevelUpgraded;
  static inline Event<> IncomeLevelUpgraded;
  // After every set of an upgrade level, following the level's own event. The economy marks
  // its values dirty here: it sits above this layer, so it listens rather than being called.
  static inline Event<> UpgradeLevelSet;

  // The int properties by name, e.g. "CurrentSpeedLevel"; nullopt for an unknown name.
  static std::optional<IntProperty> GetIntProperty(std::string_view name);

  static int CurrencyAmount();
  static void SetCurrencyAmount(int value);
  static float Money();
  static void SetMoney(float value);
  static int PlayerLevel();
  static void SetPlayerLevel(int value);
  static bool FirstLevelCompleted();
  static void SetFirstLevelCompleted(bool value);
  static bool Vibration();
  static void SetVibration(bool value);
  static bool SoundEnabled();
  static void SetSoundEnabled(bool value);
  static int LeaderboardLeagueIndex();
  static void SetLeaderboardLeagueIndex(int value);
  static int LeaderboardPosition();
  static void SetLeaderboardPosition(int value);
  static bool IngredientTutorialPlayed();
  static void SetIngredientTutorialPlayed(bool value);
  static int CurrentSpeedLevel();
  static void SetCurrentSpeedLevel(int value);
  static int CurrentCountLevel();
  static void SetCurrentCountLevel(int value);
  static int CurrentIncomeLevel();
  static void SetCurrentIncomeLevel(int value);
  static float LastSpeedCost();
  static void SetLastSpeedCost(float value);
  static float LastCountCost();
  static void SetLastCountCost(float value);
  static float LastIncomeCost();
  static void SetLastIncomeCost(float value);
  static ObservableList<IngredientType>& CurrentIngredients();

  // Clears the ingredients, puts the three levels back to 1 (each raising its events) and
  // the last prices to -1, then raises UpgradesReset.
  static void ResetUpgradeLevels();

 private:
  PlayerData() = default;
  static const ClassWideReset _reset;
};

}  // namespace makiru
