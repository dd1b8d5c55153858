#include "platform/ui/UiElement.h"

#include "platform/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"

namespace makiru {
namespace {

struct Inherited {
  Rect clip;
  float alpha = 1;
  bool blocksRaycasts = true;
};

template <typename T>
std::vector<const T*> Enabled(const GameObject& object) {
  std::vector<const T*> found;
  for (const auto& component : object.Components())
    if (const auto* typed = dynamic_cast<const T*>(component.get());
        typed && typed->IsActiveAndEnabled())
      found.push_back(typed);
  return found;
}

void ApplyGroups(const GameObject& object, Inherited& state) {
  for (const CanvasGroup* group : Enabled<CanvasGroup>(object)) {
    if (group->IgnoreParentGroups()) {
      state.alpha = group->Alpha();
      state.blocksRaycasts = group->BlocksRaycasts();
    } else {
      state.alpha *= group->Alpha();
      state.blocksRaycasts = state.blocksRaycasts && group->BlocksRaycasts();
    }
  }
}

// A nested layer still fades and blocks with the groups above it; masks do not reach into it.
Inherited StateAbove(const Canvas& layer) {
  std::vector<const GameObject*> above;
  for (const Transform* t = layer.GetTransform().Parent(); t; t = t->Parent())
    above.push_back(&t->GetGameObject());
  const Engine& engine = layer.GetEngine();
  Inherited state{.clip = {0, 0, static_cast<float>(engine.ScreenWidth()),
                           static_cast<float>(engine.ScreenHeight())}};
  for (auto it = above.rbegin(); it != above.rend(); ++it) ApplyGroups(**it, state);
  return state;
}

void Visit(const GameObject& object, const Canvas& layer, Inherited state,
           const std::function<void(const UiElement&)>& visit) {
  if (!object.ActiveInHierarchy() || object.IsDestroyPending()) return;
  if (const auto* canvas = object.GetComponent<Canvas>();
      canvas && canvas != &layer && canvas->IsSortingLayer())
    return;
  ApplyGroups(object, state);

  bool hideGraphics = false;
  const auto masks = Enabled<Mask>(object);
  const RectTransform* rect = object.GetComponent<RectTransform>();
  if (!masks.empty() && rect) {
    state.clip = Rect::Intersect(state.clip, rect->GetScreenRect());
    for (const Mask* mask : masks) hideGraphics = hideGraphics || !mask->ShowMaskGraphic();
  }

  for (const Graphic* graphic : Enabled<Graphic>(object)) {
    Color color = graphic->TintedColor();
    color.a *= state.alpha;
    visit({.graphic = graphic,
           .canvas = &layer,
           .screenRect = graphic->GetRectTransform().GetScreenRect(),
           .clipRect = state.clip,
           .color = color,
           .drawn = !hideGraphics,
           .raycastTarget = graphic->RaycastTarget() && state.blocksRaycasts});
  }

  const auto& children = object.GetTransform().Children();
  for (std::size_t i = 0; i < children.size(); ++i)
    Visit(children[i]->GetGameObject(), layer, state, visit);
}

}  // namespace

void VisitUiLayer(const Canvas& layer, const std::function<void(const UiElement&)>& visit) {
  Visit(layer.GetGameObject(), layer, StateAbove(layer), visit);
}

}  // namespace makiru
