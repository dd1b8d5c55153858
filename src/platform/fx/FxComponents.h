#pragma once
// Makes the effect components available to template data as "ParticleEffect" and "Trail".
// The Engine registers them when it is created.

namespace makiru {

class ComponentRegistry;

void RegisterFxComponents(ComponentRegistry& registry);

}  // namespace makiru
