#include "game/EconomyController.h"

#include <limits>

#include "persistence/PlayerData.h"
#include "platform/ClassWideReset.h"

namespace makiru {
namespace {

struct CostChain {
  float (*getLast)();
  void (*setLast)(float);
  float multiplier;      // for levels up to MultiplierChangeLevel
  float lateMultiplier;  // for the levels above it
};

const CostChain* ChainOf(Upgrades type) {
  static const CostChain speed{&PlayerData::LastSpeedCost, &PlayerData::SetLastSpeedCost, 1.43f,
                               1.22f};
  static const CostChain count{&PlayerData::LastCountCost, &PlayerData::SetLastCountCost, 1.45f,
                               1.23f};
  static const CostChain income{&PlayerData::LastIncomeCost, &PlayerData::SetLastIncomeCost, 1.41f,
                                1.21f};
  switch (type) {
    case Upgrades::Speed:
      return &speed;
    case Upgrades::Count:
      return &count;
    case Upgrades::Income:
      return &income;
  }
  return nullptr;
}

float SpeedBonus() {
  return EconomyController::SpeedMultiplier *
         static_cast<float>(PlayerData::CurrentSpeedLevel() - 1);
}

void OnUpgradeLevelSet() {
  EconomyController::SetDirty(true);
}

// Persistence sits below the game and cannot call the economy, so the economy listens, for
// the whole program. It subscribes during static initialisation: the event's constructor is a
// constant one, so the event is ready before any dynamic initialiser runs, in whatever order
// the units are linked.
const ClassWideWiring upgradeLevels([] {
  return PlayerData::UpgradeLevelSet.Add(EventHandler<>::Bind<&OnUpgradeLevelSet>());
});

}  // namespace

int EconomyController::SlotCountLimit = 0;
Event<> EconomyController::ValuesUpdated;
bool EconomyController::_touchActive = false;
bool EconomyController::_dirty = true;
const ClassWideReset EconomyController::_reset([] {
  SlotCountLimit = 0;
  ValuesUpdated.Clear();
  _touchActive = false;
  _dirty = true;
});

void EconomyController::SetTouchActive(bool value) {
  _touchActive = value;
  ValuesUpdated.Raise();
}

void EconomyController::SetDirty(bool value) {
  _dirty = value;
  ValuesUpdated.Raise();
}

float EconomyController::IncomePerItem() {
  return static_cast<float>(PlayerData::CurrentIncomeLevel()) * BaseIncomePerItem;
}

float EconomyController::NoTouchWithoutSpeed() {
  return static_cast<float>(PlayerData::CurrentIncomeLevel()) * BaseNoTouchIncome *
         static_cast<float>(PlayerData::CurrentCountLevel());
}

float EconomyController::NoTouchIncome() {
  const float n = NoTouchWithoutSpeed();
  return n + n * SpeedBonus();
}

float EconomyController::TouchIncome() {
  const float n = NoTouchWithoutSpeed();
  return n * SpeedBonus() + n * TouchMultiplier;
}

float EconomyController::NoTouchSpeed() {
  return IncomePerItem() / (NoTouchIncome() / static_cast<float>(PlayerData::CurrentCountLevel()));
}

float EconomyController::TouchSpeed() {
  return IncomePerItem() / (TouchIncome() / static_cast<float>(PlayerData::CurrentCountLevel()));
}

float EconomyController::GetCurrentIncome() {
  return _touchActive ? TouchIncome() : NoTouchIncome();
}

float EconomyController::GetCurrentSpeed() {
  return _touchActive ? TouchSpeed() : NoTouchSpeed();
}

int EconomyController::GetMaxLevel(Upgrades type) {
  return type == Upgrades::Count ? SlotCountLimit : -1;
}

int EconomyController::CalculateUpgradeCost(Upgrades type, int upgradeLevel, bool inc) {
  const CostChain* chain = ChainOf(type);
  if (!chain) return 0;
  if (upgradeLevel == 1) {
    chain->setLast(BaseUpgradeCost);
    return static_cast<int>(BaseUpgradeCost);
  }
  if (inc) {
    const float m =
        upgradeLevel > MultiplierChangeLevel ? chain->lateMultiplier : chain->multiplier;
    chain->setLast(chain->getLast() * m);
  }
  // Long chains pass the int range (count from level 56, speed from 59); the price then stays
  // at the largest int instead of overflowing in the conversion.
  const float last = chain->getLast();
  return last >= static_cast<float>(std::numeric_limits<int>::max())
             ? std::numeric_limits<int>::max()
             : static_cast<int>(last);
}

EconomyValues EconomyController::RecalculateAll() {
  return {IncomePerItem(), NoTouchIncome(),    TouchIncome(),    NoTouchSpeed(),
          TouchSpeed(),    GetCurrentIncome(), GetCurrentSpeed()};
}

}  // namespace makiru
