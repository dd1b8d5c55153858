#pragma once
// Scene builders shared by the interface tests: a screen-sized canvas whose reference units
// are screen pixels, and elements placed by their rectangle in the parent's space.

#include <string>

#include "platform/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace makiru::testing {

inline constexpr int kScreenWidth = 450;
inline constexpr int kScreenHeight = 975;

inline EngineOptions SmallScreen() {
  EngineOptions options;
  options.screenWidth = kScreenWidth;
  options.screenHeight = kScreenHeight;
  return options;
}

// A canvas whose reference resolution is the screen, so one unit is one pixel.
inline Canvas& PixelCanvas(Engine& engine, const std::string& name, int sortingOrder = 0) {
  auto& canvas = engine.CreateGameObject(name).AddComponent<Canvas>();
  canvas.SetReferenceResolution({kScreenWidth, kScreenHeight});
  canvas.SetSortingOrder(sortingOrder);
  return canvas;
}

// An object with a RectTransform covering `area` of its parent's rectangle, measured from the
// parent's lower left corner.
inline GameObject& Element(Engine& engine, Component& parent, const std::string& name, Rect area) {
  GameObject& object = engine.CreateGameObject(name, &parent.GetTransform());
  auto& rect = RectTransform::Of(object);
  rect.SetAnchorMin({0, 0});
  rect.SetAnchorMax({0, 0});
  rect.SetPivot({0, 0});
  rect.SetSizeDelta(area.Size());
  rect.SetAnchoredPosition(area.Min());
  return object;
}

inline Image& ImageAt(Engine& engine, Component& parent, const std::string& name, Rect area) {
  return Element(engine, parent, name, area).AddComponent<Image>();
}

// The name of the object the pointer would hit at `screen`, or "" for none.
inline std::string HitName(Engine& engine, Vector2 screen) {
  const Graphic* hit = engine.Events().Raycast(screen);
  return hit ? hit->GetGameObject().Name() : "";
}

}  // namespace makiru::testing
