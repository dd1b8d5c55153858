/*
 * Registers the shape and text components in the caller's registry, each under a string equal to
 * its class name.
 */
#include "platform/render/RenderComponents.h"

#include "platform/ComponentRegistry.h"
#include "platform/render/ShapeRenderer.h"
#include "platform/render/TextRenderer.h"

namespace makiru {

void RegisterRenderComponents(ComponentRegistry& registry) {
  registry.Register<ShapeRenderer>("ShapeRenderer");
  registry.Register<TextRenderer>("TextRenderer");
}

}  // namespace makiru
