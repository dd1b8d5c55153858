// Class-wide state across engines: two engines in sequence in one process, the second of which
// must see nothing of the first.

#include <gtest/gtest.h>

#include <stdexcept>

#include "backend/ZelTqControllerBase.h"
#include "game/EconomyController.h"
#include "game/GameConfig.h"
#include "game/InputController.h"
#include "game/LevelBehaviour.h"
#include "kit/CoroutineController.h"
#include "kit/ZelLog.h"
#include "persistence/PlayerData.h"
#include "persistence/PlayerStats.h"
#include "persistence/StatKeys.h"
#include "persistence/TempStats.h"
#include "platform/Engine.h"
#include "platform/WeakBind.h"

namespace makiru {
namespace {

class Waiter : public Component {
 public:
  void Run() { ++*runs; }
  int* runs = nullptr;
};

Routine Forever() {
  for (;;) co_yield Wait::NextFrame();
}

TEST(ClassWideState, TheSecondEngineSeesNothingOfTheFirst) {
  int gateRuns = 0;
  int leakedCompletions = 0;
  {
    Engine first;
    PlayerStats::Initialize(PlayerData::Stats());
    TempStats::Initialize(PlayerData::TmpStats());
    PlayerData::SetPlayerLevel(9);
    GameConfig::UpgradesAvailable = false;
    EconomyController::SlotCountLimit = 7;
    EconomyController::SetTouchActive(true);
    InputController::IsPressed = true;
    ZelLog::IsDebugModeOn = true;
    CoroutineController::StartCoroutine(Forever(), "forever");

    // Waiters of the first engine: a component bound weakly, and a plain callback.
    auto& waiter = first.CreateGameObject("Waiter").AddComponent<Waiter>();
    waiter.runs = &gateRuns;
    ZelTqControllerBase::DoAfterInitialized(BindWeak<&Waiter::Run>(&waiter));
    ZelTqControllerBase::DoAfterInitialized([&gateRuns] { ++gateRuns; });
    // A subscription deliberately left without an owner, as a careless caller might.
    static_cast<void>(LevelBehaviour::Completed.Add([&](bool) { ++leakedCompletions; }));
    first.Step(0.1);
  }

  Engine second;
  EXPECT_FALSE(ZelTqControllerBase::IsInitialized());
  ZelTqControllerBase::SetIsInitialized(true);
  EXPECT_EQ(gateRuns, 0) << "the first engine's waiters were dropped with it";
  LevelBehaviour::Completed.Raise(true);
  EXPECT_EQ(leakedCompletions, 0);
  EXPECT_EQ(LevelBehaviour::Completed.Count(), 0u);

  EXPECT_TRUE(GameConfig::UpgradesAvailable);
  EXPECT_EQ(EconomyController::SlotCountLimit, 0);
  EXPECT_FALSE(EconomyController::TouchActive());
  EXPECT_FALSE(InputController::IsPressed);
  EXPECT_FALSE(ZelLog::IsDebugModeOn);
  EXPECT_TRUE(CoroutineController::Coroutines.empty());
  EXPECT_THROW(PlayerStats::Get<int>(StatKeys::PlayerLevel), std::logic_error)
      << "the stat store waits for this engine's Initialize";
  EXPECT_THROW(TempStats::Get<int>(StatKeys::PlayerLevel), std::logic_error);
  EXPECT_EQ(PlayerData::Stats().At(StatKeys::PlayerLevel).Get<int>(), 1);

  // The economy's program-wide link to the upgrade levels is made again for the new engine.
  PlayerStats::Initialize(PlayerData::Stats());
  EconomyController::SetDirty(false);
  PlayerData::SetCurrentSpeedLevel(2);
  EXPECT_TRUE(EconomyController::Dirty());
  ZelTqControllerBase::SetIsInitialized(false);
}

}  // namespace
}  // namespace makiru
