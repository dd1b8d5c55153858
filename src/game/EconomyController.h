#pragma once
// Turns the player's three upgrade levels into the numbers the game runs on: the money one
// cut piece pays, the blade turn durations with and without touching, the income per second,
// and the prices of the upgrade levels.
//
//   PlayerData::SetMoney(PlayerData::Money() + EconomyController::IncomePerItem());
//   const int price = EconomyController::CalculateUpgradeCost(Upgrades::Count, 2, true);
//
// Every value is computed from PlayerData's levels when it is read, so there is nothing to
// keep in step. The only state is the slot limit of the level, the touch flag and the dirty
// flag; setting either flag raises ValuesUpdated, which is how displays learn that the
// numbers moved. Every upgrade level set (PlayerData::UpgradeLevelSet) sets Dirty: the
// economy subscribes once, when the program starts.
//
// Prices form a chain: the price of level 1 is 20 and restarts the chain; each later level
// multiplies the stored last price of its kind (PlayerData::Last*Cost) when asked with
// `inc` true, which the upgrade panel does once per purchase. The stored price keeps its
// fraction; callers get it truncated.
//
// Class-wide, lives for the process; main thread only. Needs PlayerStats to be initialized.

#include "game/Upgrades.h"
#include "platform/ClassWideReset.h"
#include "platform/Event.h"

namespace makiru {

// Every value of the economy at one moment.
struct EconomyValues {
  float incomePerItem;
  float noTouchIncome;
  float touchIncome;
  float noTouchSpeed;
  float touchSpeed;
  float currentIncome;
  float currentSpeed;
};

class EconomyController {
 public:
  EconomyController() = delete;

  static constexpr float BaseUpgradeCost = 20;
  static constexpr float BaseIncomePerItem = 4;
  static constexpr float BaseNoTouchIncome = 0.3f;
  static constexpr float SpeedMultiplier = 0.1f;
  static constexpr float TouchMultiplier = 3.2f;
  // Levels above this one grow their price by the second, smaller multiplier.
  static constexpr int MultiplierChangeLevel = 44;

  // The number of slots of the level (set by the cutter at level start); the count limit.
  static int SlotCountLimit;

  // Raised whenever TouchActive or Dirty is set, changed or not.
  static Event<> ValuesUpdated;

  static bool TouchActive() { return _touchActive; }
  static void SetTouchActive(bool value);
  static bool Dirty() { return _dirty; }
  static void SetDirty(bool value);

  // Money one cut piece pays.
  static float IncomePerItem();
  // Idle income of all open slots before the speed upgrade counts.
  static float NoTouchWithoutSpeed();
  // Money per second of the whole board while nobody touches, and while tapping.
  static float NoTouchIncome();
  static float TouchIncome();
  // Seconds per blade turn, idle and while tapping.
  static float NoTouchSpeed();
  static float TouchSpeed();
  static float GetCurrentIncome();
  static float GetCurrentSpeed();

  // The slot limit for Count; -1 (no limit of the economy's) for the others.
  static int GetMaxLevel(Upgrades type);
  // The price of `upgradeLevel`; with `inc` the stored price first grows one step. A value
  // outside the enumeration costs 0.
  static int CalculateUpgradeCost(Upgrades type, int upgradeLevel, bool inc);
  // All values from one reading of the levels.
  static EconomyValues RecalculateAll();

 private:
  static bool _touchActive;
  static bool _dirty;
  static const ClassWideReset _reset;
};

}  // namespace makiru
