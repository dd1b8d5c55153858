/*
 * Enters the collider type in the given registry under its data name.
 */
#include "platform/physics/PhysicsComponents.h"

#include "platform/physics/Collider.h"

namespace makiru {

void RegisterPhysicsComponents(ComponentRegistry& registry) {
  registry.Register<Collider>("Collider");
}

}  // namespace makiru
