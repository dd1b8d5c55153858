#pragma once
// Makes the interface components available to template data under their class names:
// "RectTransform", "Canvas", "Image", "Text", "Button", "Mask", "CanvasGroup". The Engine
// registers them when it is created. "RectTransform" reuses the one an object may already
// have, so templates can list it in any order next to the components that add it themselves.

namespace makiru {

class ComponentRegistry;

void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace makiru
