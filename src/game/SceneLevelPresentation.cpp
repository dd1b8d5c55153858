#include "game/SceneLevelPresentation.h"

#include "game/ConfettiBehaviour.h"
#include "game/TutorialController.h"
#include "platform/Engine.h"

namespace makiru {

void SceneLevelPresentation::LaunchConfetti() {
  ConfettiBehaviour::Launch();
}

void SceneLevelPresentation::StopActiveTutorial() {
  // Looked up quietly: a scene without hints has nothing to stop.
  if (!Engine::HasCurrent() || !Engine::Current().FindObjectOfType<TutorialController>()) return;
  if (TutorialController* tutorials = TutorialController::Instance())
    tutorials->StopActiveTutorial();
}

}  // namespace makiru
