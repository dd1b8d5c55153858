#pragma once
// Turns the interface's draw list (EventSystem::DrawList, layers by sorting order) into
// shapes and texts of the frame: images as their sprites' shapes in their colour, cut by
// their fill amount; texts laid out in their rectangles; masks as clip rectangles; canvas
// groups' alpha already in the elements' colours.

#include "platform/render/DrawList.h"

namespace makiru {

class Engine;
class Image;
class SpriteBook;
class Text;
struct UiElement;

// Pixels of the target per engine screen pixel, for pictures of another size than the screen.
struct TargetScale {
  float x = 1;
  float y = 1;
  float targetHeight = 2436;
};

void AddInterface(Engine& engine, const SpriteBook& sprites, const TargetScale& scale,
                  DrawList& list);

// One element, as AddInterface draws it; exposed for tests of the layout.
void AddImage(const Image& image, const UiElement& element, const SpriteBook& sprites,
              const TargetScale& scale, DrawList& list);
TextItem TextItemOf(const Text& text, const UiElement& element, const TargetScale& scale);

}  // namespace makiru
