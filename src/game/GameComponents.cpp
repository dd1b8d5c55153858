#include "game/GameComponents.h"

#include "game/GameController.h"
#include "game/InGameController.h"
#include "game/LevelBehaviour.h"

namespace makiru {

void RegisterGameComponents(ComponentRegistry& registry) {
  registry.Register<GameController>("GameController");
  registry.Register<InGameController>("InGameController");
  registry.Register<LevelBehaviour>("LevelBehaviour");
}

}  // namespace makiru
