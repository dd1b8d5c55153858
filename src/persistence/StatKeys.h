/*
 * Defines the stat keys as compile-time C strings, so code that names a stat through a constant
 * cannot misspell it without a compile error, where a mistyped literal would only throw
 * KeyNotFoundException at run time.
 */
#pragma once
// The keys of the game's stats, which are also their keys in the save data.

namespace makiru {

// Each text equals its constant's name. Renaming a constant alone leaves saved data readable, but
// changing its text means a value saved under the old text is no longer found.
struct StatKeys {
  static constexpr const char* CurrencyAmount = "CurrencyAmount";
  static constexpr const char* Money = "Money";
  static constexpr const char* PlayerLevel = "PlayerLevel";
  static constexpr const char* FirstLevelCompleted = "FirstLevelCompleted";
  static constexpr const char* Vibration = "Vibration";
  static constexpr const char* SoundEnabled = "SoundEnabled";
  static constexpr const char* LeaderboardLeagueTypeIndex = "LeaderboardLeagueTypeIndex";
  static constexpr const char* LeaderboardPosition = "LeaderboardPosition";
  static constexpr const char* IngredientTutorialPlayed = "IngredientTutorialPlayed";
  static constexpr const char* CurrentSpeedLevel = "CurrentSpeedLevel";
  static constexpr const char* CurrentCountLevel = "CurrentCountLevel";
  static constexpr const char* CurrentIncomeLevel = "CurrentIncomeLevel";
  static constexpr const char* LastSpeedCost = "LastSpeedCost";
  static constexpr const char* LastCountCost = "LastCountCost";
  static constexpr const char* LastIncomeCost = "LastIncomeCost";
  static constexpr const char* CurrentIngredients = "CurrentIngredients";
};

}  // namespace makiru
