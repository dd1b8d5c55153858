/*
 * Registers the interface components under the names that template data uses for them.
 */
#include "platform/ui/UiComponents.h"

#include "platform/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace makiru {

void RegisterUiComponents(ComponentRegistry& registry) {
  // Has its own factory because another component, such as an Image, may already have added the
  // RectTransform through Of, and an object must not carry two.
  registry.Register("RectTransform",
                    [](GameObject& object) -> Component& { return RectTransform::Of(object); });
  registry.Register<Canvas>("Canvas");
  registry.Register<Image>("Image");
  registry.Register<Text>("Text");
  registry.Register<Button>("Button");
  registry.Register<Mask>("Mask");
  registry.Register<CanvasGroup>("CanvasGroup");
}

}  // namespace makiru
