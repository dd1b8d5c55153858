#pragma once
// One graphic as the interface presents it this moment: its place on the screen, the clip of
// the masks above it, and its colour after tint and canvas-group alpha. The EventSystem
// produces these in draw order for the renderer and hit-tests the same list, so what is drawn
// on top is what the pointer hits.
//
// The pointers reach live components of the scene; a list of elements is valid until the
// scene next changes (the next handler, frame hook or frame).

#include <vector>

#include "platform/Math.h"
#include "platform/ui/Rect.h"

namespace makiru {

class Canvas;
class Graphic;

struct UiElement {
  const Graphic* graphic = nullptr;
  // The canvas whose layer the element is drawn in.
  const Canvas* canvas = nullptr;
  Rect screenRect;
  // Where the element may show and be hit: the screen, narrowed by every mask above it.
  Rect clipRect;
  // The graphic's colour times its tint, with the alpha of the enclosing canvas groups.
  Color color;
  // False for the graphic of a mask that hides it; such a graphic is still hit.
  bool drawn = true;
  // RaycastTarget set and no enclosing canvas group blocking raycasts off.
  bool raycastTarget = true;

  bool IsHitAt(Vector2 screen) const {
    return raycastTarget && screenRect.Contains(screen) && clipRect.Contains(screen);
  }
};

// Appends each active, enabled graphic of a layer canvas to `elements`, in draw order
// (hierarchy order, parents before children), leaving out nested canvases that form layers of
// their own.
void CollectUiLayer(const Canvas& layer, std::vector<UiElement>& elements);

}  // namespace makiru
