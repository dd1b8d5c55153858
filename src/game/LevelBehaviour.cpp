#include "game/LevelBehaviour.h"

#include "game/ConfettiBehaviour.h"
#include "kit/CoroutineController.h"
#include "persistence/PlayerData.h"
#include "platform/Engine.h"
#include "platform/tween/Tweens.h"

namespace makiru {

Event<> LevelBehaviour::Started;
Event<bool> LevelBehaviour::Completed;
const ClassWideReset LevelBehaviour::_reset([] {
  Started.Clear();
  Completed.Clear();
});

void LevelBehaviour::Configure(const Json& fields) {
  _skybox = fields.value("skybox", _skybox);
  _sushiName = fields.value("sushiName", _sushiName);
}

void LevelBehaviour::Initialize(const std::function<void()>& onInitialized) {
  Started.Raise();
  GetEngine().SetSkyMaterial(_skybox);
  if (onInitialized) onInitialized();
}

void LevelBehaviour::Complete(bool isSuccess, float delayTime) {
  if (isSuccess) ConfettiBehaviour::Launch();
  CoroutineController::DoAfterGivenTime(
      delayTime, [isSuccess] { Completed.Raise(isSuccess); }, std::nullopt, false, true);
  CoroutineController::DoAfterGivenTime(
      delayTime + 1.1f,
      [] {
        PlayerData::ResetUpgradeLevels();
        // Ingredients collected in the last moments of the level may still be on their way
        // to the list; clear it once more after they have landed.
        Tweens::DelayedCall(
            0.3f, [] { PlayerData::CurrentIngredients().Clear(); }, true);
      },
      std::nullopt, false, true);
}

}  // namespace makiru
