#include "game/GameComponents.h"

#include "game/GameController.h"
#include "game/InGameController.h"
#include "game/LevelBehaviour.h"
#include "game/ObjectPool.h"
#include "game/ReturnToPool.h"

namespace makiru {

void RegisterGameComponents(ComponentRegistry& registry) {
  registry.Register<GameController>("GameController");
  registry.Register<InGameController>("InGameController");
  registry.Register<LevelBehaviour>("LevelBehaviour");
  registry.Register<ObjectPool>("ObjectPool");
  registry.Register<ReturnToPool>("ReturnToPool");
}

}  // namespace makiru
