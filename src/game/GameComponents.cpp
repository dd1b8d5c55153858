#include "game/GameComponents.h"

#include "game/DragTutorial.h"
#include "game/EatableSushiBehaviour.h"
#include "game/EatingEndGameController.h"
#include "game/GameController.h"
#include "game/HoldTutorial.h"
#include "game/InGameController.h"
#include "game/IngredientBehaviour.h"
#include "game/InputController.h"
#include "game/LevelBehaviour.h"
#include "game/ObjectPool.h"
#include "game/ReturnToPool.h"
#include "game/SwipeTutorial.h"
#include "game/TapTutorial.h"
#include "game/TutorialController.h"

namespace makiru {

void RegisterGameComponents(ComponentRegistry& registry) {
  registry.Register<GameController>("GameController");
  registry.Register<InGameController>("InGameController");
  registry.Register<LevelBehaviour>("LevelBehaviour");
  registry.Register<ObjectPool>("ObjectPool");
  registry.Register<ReturnToPool>("ReturnToPool");
  registry.Register<InputController>("InputController");
  registry.Register<TutorialController>("TutorialController");
  registry.Register<TapTutorial>("TapTutorial");
  registry.Register<HoldTutorial>("HoldTutorial");
  registry.Register<DragTutorial>("DragTutorial");
  registry.Register<SwipeTutorial>("SwipeTutorial");
  registry.Register<EatingEndGameController>("EatingEndGameController");
  registry.Register<EatableSushiBehaviour>("EatableSushiBehaviour");
  registry.Register<IngredientBehaviour>("IngredientBehaviour");
}

}  // namespace makiru
