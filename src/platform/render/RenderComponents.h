#pragma once
// Makes the render components available to template data as "ShapeRenderer" and
// "TextRenderer".

namespace makiru {

class ComponentRegistry;

void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace makiru
