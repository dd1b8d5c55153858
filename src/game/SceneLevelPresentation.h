#pragma once
// The level cycle's effects outlet served by the scene's own components: the confetti of a
// won level through ConfettiBehaviour::Launch(), and the hint stop through the scene's
// TutorialController (when there is one).
//
//   SceneLevelPresentation presentation;
//   GameFlowServices::Connect(&presentation);     // the composition root, at start-up
//   ...
//   GameFlowServices::Connect(static_cast<LevelPresentation*>(nullptr));

#include "game/GameFlowServices.h"

namespace makiru {

class SceneLevelPresentation final : public LevelPresentation {
 public:
  void LaunchConfetti() override;
  void StopActiveTutorial() override;
};

}  // namespace makiru
