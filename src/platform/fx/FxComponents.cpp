/*
 * Ties the effect classes to their template names; renaming one here breaks templates that use it.
 */
#include "platform/fx/FxComponents.h"

#include "platform/ComponentRegistry.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/fx/Trail.h"

namespace makiru {

void RegisterFxComponents(ComponentRegistry& registry) {
  registry.Register<ParticleEffect>("ParticleEffect");
  registry.Register<Trail>("Trail");
}

}  // namespace makiru
