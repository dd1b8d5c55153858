// How the kit's runtime tools fit together: a scene singleton that logs through its own
// tagged logger, runs a keyed routine and schedules a delayed action.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KitFixture.h"
#include "kit/CoroutineController.h"
#include "kit/EnumeratorExtensions.h"
#include "kit/SingletonBehaviour.h"
#include "kit/ZelLog.h"
#include "platform/Console.h"
#include "platform/Engine.h"

namespace makiru::tutorial {

class WaveController : public SingletonBehaviour<WaveController> {
 public:
  std::vector<std::string> happened;

  void StartWaves() {
    // Keyed, so a second call while the waves run is refused instead of doubling them.
    EnumeratorExtensions::StartCoroutine(Waves(3), "waves", false, [this](bool isStopped) {
      happened.push_back(isStopped ? "waves stopped" : "waves done");
      CoroutineController::DoAfterGivenTime(0.5f, [this] { happened.push_back("reward"); });
    });
  }

 protected:
  void OnAwake() override { _log.Info("ready", "OnAwake"); }

 private:
  Routine Waves(int count) {
    for (int wave = 1; wave <= count; ++wave) {
      happened.push_back("wave " + std::to_string(wave));
      co_yield Wait::Seconds(1);
    }
  }

  ZelLog _log{"WaveController", DebugLevels::Info};
};

// The fixture gives each test its own engine and turns the logger's master switch on, as a
// developer tool would; with the switch off the kit prints nothing.
using KitTutorial = kit_test::KitFixture;

TEST_F(KitTutorial, ASingletonRunsAKeyedRoutineAndADelayedAction) {
  engine.CreateGameObject("Waves").AddComponent<WaveController>();

  WaveController* waves = WaveController::Instance();
  ASSERT_NE(waves, nullptr);
  waves->StartWaves();
  waves->StartWaves();  // refused: "waves" is still running
  EXPECT_TRUE(CoroutineController::IsCoroutineRunning("waves"));

  engine.Advance(4);
  EXPECT_EQ(waves->happened,
            (std::vector<std::string>{"wave 1", "wave 2", "wave 3", "waves done", "reward"}));
  EXPECT_FALSE(CoroutineController::IsCoroutineRunning("waves"));
  EXPECT_EQ(
      console.Lines(),
      (std::vector<ConsoleLine>{
          {ConsoleChannel::Info, "[WaveController] [OnAwake]: ready"},
          {ConsoleChannel::Error,
           "[CoroutineController] : Coroutine ALREADY exists! Key: waves\nHint: You can "
           "override it or if you want multiple instances then give this coroutine a key!"}}));
}

}  // namespace makiru::tutorial
