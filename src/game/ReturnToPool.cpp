/*
 * Ties a game-end subscription to the component's enabled state and returns the object under its
 * stored key, whatever the result of the game.
 */
#include "game/ReturnToPool.h"

#include "game/InGameController.h"
#include "game/ObjectPool.h"

namespace makiru {

void ReturnToPool::Configure(const Json& fields) {
  if (fields.contains("key") && fields["key"].is_string()) _key = fields["key"].get<std::string>();
}

void ReturnToPool::OnEnable() {
  _subscriptions +=
      InGameController::GameEnded.Add(EventHandler<bool>::Bind<&ReturnToPool::OnGameEnded>(this));
}

void ReturnToPool::OnDisable() {
  _subscriptions.Clear();
}

void ReturnToPool::OnGameEnded(bool) {
  // Queuing the copy deactivates it, so OnDisable clears the subscription while the event is still
  // being raised.
  if (ObjectPool* pool = ObjectPool::Instance()) pool->ReturnToPool(_key, GetGameObject());
}

}  // namespace makiru
