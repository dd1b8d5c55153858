#include "game/EatableSushiBehaviour.h"

#include "platform/Transform.h"

namespace makiru {

void EatableSushiBehaviour::Configure(const Json& fields) {
  if (const auto it = fields.find("particle"); it != fields.end() && it->is_string())
    _particlePath = it->get<std::string>();
}

void EatableSushiBehaviour::Awake() {
  if (_particlePath.empty()) return;
  if (Transform* found = GetTransform().Find(_particlePath)) _particle = found->GetGameObject();
}

}  // namespace makiru
