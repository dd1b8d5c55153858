#include "game/GameComponents.h"

#include "game/CollectableIngredientController.h"
#include "game/ConfettiBehaviour.h"
#include "game/EatableSushiBehaviour.h"
#include "game/EatingEndGameController.h"
#include "game/FloatingTextBehaviour.h"
#include "game/GameController.h"
#include "game/InGameController.h"
#include "game/IngredientBehaviour.h"
#include "game/LevelBehaviour.h"

namespace makiru {

void RegisterGameComponents(ComponentRegistry& registry) {
  registry.Register<GameController>("GameController");
  registry.Register<InGameController>("InGameController");
  registry.Register<LevelBehaviour>("LevelBehaviour");
  registry.Register<EatingEndGameController>("EatingEndGameController");
  registry.Register<EatableSushiBehaviour>("EatableSushiBehaviour");
  registry.Register<IngredientBehaviour>("IngredientBehaviour");
  registry.Register<CollectableIngredientController>("CollectableIngredientController");
  registry.Register<FloatingTextBehaviour>("FloatingTextBehaviour");
  registry.Register<ConfettiBehaviour>("ConfettiBehaviour");
}

}  // namespace makiru
