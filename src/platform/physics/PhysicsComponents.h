#pragma once
// Makes the physics components available to template data: "Collider". The engine calls it
// when it is built.

#include "platform/ComponentRegistry.h"

namespace makiru {

void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace makiru
