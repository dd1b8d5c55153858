#include "game/ReturnToPool.h"

#include "game/InGameController.h"
#include "game/ObjectPool.h"
#include "platform/Json.h"

namespace makiru {

void ReturnToPool::Configure(const Json& fields) {
  if (fields.contains("key") && fields["key"].is_string()) _key = fields["key"].get<std::string>();
}

void ReturnToPool::OnEnable() {
  InGameController::GameEnded.Add(EventHandler<bool>::Bind<&ReturnToPool::OnGameEnded>(this));
}

void ReturnToPool::OnDisable() {
  InGameController::GameEnded.Remove(EventHandler<bool>::Bind<&ReturnToPool::OnGameEnded>(this));
}

void ReturnToPool::OnGameEnded(bool) {
  if (ObjectPool* pool = ObjectPool::Instance()) pool->ReturnToPool(_key, GetGameObject());
}

}  // namespace makiru
