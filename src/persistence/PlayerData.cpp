/*
 * Builds the player's stat table with its defaults and ranges, and gives typed access to it. Each
 * property getter and setter passes a key to PlayerStats, which works on the table it was
 * initialized with, so the functions here hold no values of their own. Upgrade levels take a
 * longer path through SetLevel, which stores the value and then raises events. The table is filled
 * on first use and refilled in place by RestoreDefaults; the class-wide reset drops the event
 * subscribers and then does the same.
 */
#include "persistence/PlayerData.h"

#include <array>
#include <cstdint>
#include <limits>

#include "persistence/BoolStat.h"
#include "persistence/FloatStat.h"
#include "persistence/IntStat.h"
#include "persistence/ListStat.h"
#include "persistence/PlayerStats.h"
#include "persistence/StatKeys.h"

namespace makiru {
namespace {

constexpr std::int32_t IntMax = std::numeric_limits<std::int32_t>::max();
constexpr float FloatMax = std::numeric_limits<float>::max();
// This is 2^31, which a float holds exactly. 2147483647 needs 31 significant bits where a float
// has 24, so it would round up to this same value.
constexpr float CostMax = 2147483648.0f;

// Numeric stats take minimum, maximum and starting value in that order. The stats that start at -1
// need -1 as their minimum too, or the default would lie outside its own range.
void FillDefaults(StatTable& table) {
  table.Clear();
  table.Emplace<IntStat>(StatKeys::CurrencyAmount, 0, IntMax, 0);
  table.Emplace<FloatStat>(StatKeys::Money, 0.0f, FloatMax, 0.0f);
  table.Emplace<IntStat>(StatKeys::PlayerLevel, 1, IntMax, 1);
  table.Emplace<BoolStat>(StatKeys::FirstLevelCompleted, false);
  table.Emplace<BoolStat>(StatKeys::Vibration, true);
  table.Emplace<BoolStat>(StatKeys::SoundEnabled, true);
  table.Emplace<IntStat>(StatKeys::LeaderboardLeagueTypeIndex, -1, IntMax, -1);
  table.Emplace<IntStat>(StatKeys::LeaderboardPosition, 1, IntMax, 1);
  table.Emplace<BoolStat>(StatKeys::IngredientTutorialPlayed, false);
  table.Emplace<IntStat>(StatKeys::CurrentSpeedLevel, 1, IntMax, 1);
  table.Emplace<IntStat>(StatKeys::CurrentCountLevel, 1, IntMax, 1);
  table.Emplace<IntStat>(StatKeys::CurrentIncomeLevel, 1, IntMax, 1);
  table.Emplace<FloatStat>(StatKeys::LastSpeedCost, -1.0f, CostMax, -1.0f);
  table.Emplace<FloatStat>(StatKeys::LastCountCost, -1.0f, CostMax, -1.0f);
  table.Emplace<FloatStat>(StatKeys::LastIncomeCost, -1.0f, CostMax, -1.0f);
  table.Emplace<ListStat<IngredientType>>(StatKeys::CurrentIngredients, "");
}

// Stores first and raises second, so a handler that reads the level back gets the stored one. If
// storing throws, for instance before PlayerStats is initialized, neither event is raised.
void SetLevel(const char* key, int value, const Event<>& upgraded) {
  PlayerStats::Set<int>(key, value);
  upgraded.Raise();
  PlayerData::UpgradeLevelSet.Raise();
}

}  // namespace

// RestoreDefaults leaves subscribers alone, so a full reset has to drop them here.
const ClassWideReset PlayerData::_reset([] {
  UpgradesReset.Clear();
  SpeedLevelUpgraded.Clear();
  CountLevelUpgraded.Clear();
  IncomeLevelUpgraded.Clear();
  UpgradeLevelSet.Clear();
  RestoreDefaults();
});

PlayerData& PlayerData::Instance() {
  static PlayerData instance;
  return instance;
}

StatTable& PlayerData::Stats() {
  Instance();
  static StatTable stats;
  // Runs FillDefaults once, on the first call; the comma expression just yields a bool to store.
  // FillDefaults gets the table as an argument because calling Stats() from inside it would
  // re-enter this unfinished initialization.
  static const bool filled = (FillDefaults(stats), true);
  (void)filled;
  return stats;
}

StatTable& PlayerData::TmpStats() {
  static StatTable stats;
  return stats;
}

// The table object stays the same, so the pointer PlayerStats holds remains usable, but the stats
// in it are new. A list reference taken from CurrentIngredients before this call must be fetched
// again.
void PlayerData::RestoreDefaults() {
  FillDefaults(Stats());
  TmpStats().Clear();
}

// Names are compared exactly and are property names, not stat keys. Float and bool properties are
// not listed, so "Money" gives nullopt. The setters are the public ones, so setting
// "CurrentSpeedLevel" this way raises the level events too.
std::optional<PlayerData::IntProperty> PlayerData::GetIntProperty(std::string_view name) {
  struct Named {
    std::string_view name;
    IntProperty property;
  };
  static constexpr std::array<Named, 7> properties{{
      {"CurrencyAmount", {&CurrencyAmount, &SetCurrencyAmount}},
      {"PlayerLevel", {&PlayerLevel, &SetPlayerLevel}},
      {"LeaderboardLeagueIndex", {&LeaderboardLeagueIndex, &SetLeaderboardLeagueIndex}},
      {"LeaderboardPosition", {&LeaderboardPosition, &SetLeaderboardPosition}},
      {"CurrentSpeedLevel", {&CurrentSpeedLevel, &SetCurrentSpeedLevel}},
      {"CurrentCountLevel", {&CurrentCountLevel, &SetCurrentCountLevel}},
      {"CurrentIncomeLevel", {&CurrentIncomeLevel, &SetCurrentIncomeLevel}},
  }};
  for (const auto& named : properties)
    if (named.name == name) return named.property;
  return std::nullopt;
}

int PlayerData::CurrencyAmount() {
  return PlayerStats::Get<int>(StatKeys::CurrencyAmount);
}
void PlayerData::SetCurrencyAmount(int value) {
  PlayerStats::Set<int>(StatKeys::CurrencyAmount, value);
}
float PlayerData::Money() {
  return PlayerStats::Get<float>(StatKeys::Money);
}
void PlayerData::SetMoney(float value) {
  PlayerStats::Set<float>(StatKeys::Money, value);
}
int PlayerData::PlayerLevel() {
  return PlayerStats::Get<int>(StatKeys::PlayerLevel);
}
void PlayerData::SetPlayerLevel(int value) {
  PlayerStats::Set<int>(StatKeys::PlayerLevel, value);
}
bool PlayerData::FirstLevelCompleted() {
  return PlayerStats::Get<bool>(StatKeys::FirstLevelCompleted);
}
void PlayerData::SetFirstLevelCompleted(bool value) {
  PlayerStats::Set<bool>(StatKeys::FirstLevelCompleted, value);
}
bool PlayerData::Vibration() {
  return PlayerStats::Get<bool>(StatKeys::Vibration);
}
void PlayerData::SetVibration(bool value) {
  PlayerStats::Set<bool>(StatKeys::Vibration, value);
}
bool PlayerData::SoundEnabled() {
  return PlayerStats::Get<bool>(StatKeys::SoundEnabled);
}
void PlayerData::SetSoundEnabled(bool value) {
  PlayerStats::Set<bool>(StatKeys::SoundEnabled, value);
}
int PlayerData::LeaderboardLeagueIndex() {
  return PlayerStats::Get<int>(StatKeys::LeaderboardLeagueTypeIndex);
}
void PlayerData::SetLeaderboardLeagueIndex(int value) {
  PlayerStats::Set<int>(StatKeys::LeaderboardLeagueTypeIndex, value);
}
int PlayerData::LeaderboardPosition() {
  return PlayerStats::Get<int>(StatKeys::LeaderboardPosition);
}
void PlayerData::SetLeaderboardPosition(int value) {
  PlayerStats::Set<int>(StatKeys::LeaderboardPosition, value);
}
bool PlayerData::IngredientTutorialPlayed() {
  return PlayerStats::Get<bool>(StatKeys::IngredientTutorialPlayed);
}
void PlayerData::SetIngredientTutorialPlayed(bool value) {
  PlayerStats::Set<bool>(StatKeys::IngredientTutorialPlayed, value);
}
int PlayerData::CurrentSpeedLevel() {
  return PlayerStats::Get<int>(StatKeys::CurrentSpeedLevel);
}
void PlayerData::SetCurrentSpeedLevel(int value) {
  SetLevel(StatKeys::CurrentSpeedLevel, value, SpeedLevelUpgraded);
}
int PlayerData::CurrentCountLevel() {
  return PlayerStats::Get<int>(StatKeys::CurrentCountLevel);
}
void PlayerData::SetCurrentCountLevel(int value) {
  SetLevel(StatKeys::CurrentCountLevel, value, CountLevelUpgraded);
}
int PlayerData::CurrentIncomeLevel() {
  return PlayerStats::Get<int>(StatKeys::CurrentIncomeLevel);
}
void PlayerData::SetCurrentIncomeLevel(int value) {
  SetLevel(StatKeys::CurrentIncomeLevel, value, IncomeLevelUpgraded);
}
float PlayerData::LastSpeedCost() {
  return PlayerStats::Get<float>(StatKeys::LastSpeedCost);
}
void PlayerData::SetLastSpeedCost(float value) {
  PlayerStats::Set<float>(StatKeys::LastSpeedCost, value);
}
float PlayerData::LastCountCost() {
  return PlayerStats::Get<float>(StatKeys::LastCountCost);
}
void PlayerData::SetLastCountCost(float value) {
  PlayerStats::Set<float>(StatKeys::LastCountCost, value);
}
float PlayerData::LastIncomeCost() {
  return PlayerStats::Get<float>(StatKeys::LastIncomeCost);
}
void PlayerData::SetLastIncomeCost(float value) {
  PlayerStats::Set<float>(StatKeys::LastIncomeCost, value);
}
ObservableList<IngredientType>& PlayerData::CurrentIngredients() {
  return PlayerStats::Get<ObservableList<IngredientType>>(StatKeys::CurrentIngredients);
}

// UpgradeLevelSet is raised three times on the way, once per level, while the last prices still
// hold their old values. A handler that needs the finished state should listen to UpgradesReset,
// which comes after everything is stored. Money, currency and player level are left as they are.
void PlayerData::ResetUpgradeLevels() {
  CurrentIngredients().Clear();
  SetCurrentSpeedLevel(1);
  SetCurrentCountLevel(1);
  SetCurrentIncomeLevel(1);
  SetLastSpeedCost(-1);
  SetLastCountCost(-1);
  SetLastIncomeCost(-1);
  UpgradesReset.Raise();
}

}  // namespace makiru
