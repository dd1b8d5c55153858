/*
 * Flattens one layer's object tree into UiElement entries by a depth-first walk. CollectUiLayer
 * first works out the state that holds above the layer; Visit then carries it down, updating clip,
 * alpha and raycast blocking at an object before recording its graphics and walking its children.
 * The state is passed by value, so a change made in one branch does not reach its siblings.
 */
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

// Folds an object's groups into the state in component order: alphas 0.5 and 0.5 give 0.25. A
// group that ignores its parents replaces what was gathered so far, so ancestors must be applied
// before descendants.
void ApplyGroups(const GameObject& object, Inherited& state) {
  object.ForEachComponent<CanvasGroup>([&state](const CanvasGroup& group) {
    if (!group.IsActiveAndEnabled()) return;
    if (group.IgnoreParentGroups()) {
      state.alpha = group.Alpha();
      state.blocksRaycasts = group.BlocksRaycasts();
    } else {
      state.alpha *= group.Alpha();
      state.blocksRaycasts = state.blocksRaycasts && group.BlocksRaycasts();
    }
  });
}

// The groups of every ancestor, outermost first.
void ApplyGroupsAbove(const Transform* t, Inherited& state) {
  if (!t) return;
  ApplyGroupsAbove(t->Parent(), state);
  ApplyGroups(t->GetGameObject(), state);
}

// A nested layer still fades and blocks with the groups above it; masks do not reach into it.
Inherited StateAbove(const Canvas& layer) {
  const Engine& engine = layer.GetEngine();
  Inherited state{.clip = {0, 0, static_cast<float>(engine.ScreenWidth()),
                           static_cast<float>(engine.ScreenHeight())}};
  // Starts at the parent because Visit applies the layer's own groups; starting at the layer would
  // count its alpha twice.
  ApplyGroupsAbove(layer.GetTransform().Parent(), state);
  return state;
}

void Visit(const GameObject& object, const Canvas& layer, Inherited state,
           std::vector<UiElement>& elements) {
  // Returning here, or at a nested sorting layer below, leaves out the whole subtree, whereas a
  // disabled component further down is skipped alone.
  if (!object.ActiveInHierarchy() || object.IsDestroyPending()) return;
  if (const auto* canvas = object.GetComponent<Canvas>();
      canvas && canvas != &layer && canvas->IsSortingLayer())
    return;
  ApplyGroups(object, state);

  bool hideGraphics = false;
  bool masked = false;
  object.ForEachComponent<Mask>([&](const Mask& mask) {
    if (!mask.IsActiveAndEnabled()) return;
    masked = true;
    hideGraphics = hideGraphics || !mask.ShowMaskGraphic();
  });
  const RectTransform* rect = object.GetComponent<RectTransform>();
  // The clip narrows before this object's graphics are recorded, so a mask's own graphic is
  // clipped too. A mask without a RectTransform neither clips nor hides. hideGraphics is local, so
  // children are still drawn.
  if (masked && rect) {
    state.clip = Rect::Intersect(state.clip, rect->GetScreenRect());
  } else {
    hideGraphics = false;
  }

  object.ForEachComponent<Graphic>([&](const Graphic& graphic) {
    if (!graphic.IsActiveAndEnabled()) return;
    Color color = graphic.TintedColor();
    color.a *= state.alpha;
    elements.push_back({.graphic = &graphic,
                        .canvas = &layer,
                        .screenRect = graphic.GetRectTransform().GetScreenRect(),
                        .clipRect = state.clip,
                        .color = color,
                        .drawn = !hideGraphics,
                        .raycastTarget = graphic.RaycastTarget() && state.blocksRaycasts});
  });

  const auto& children = object.GetTransform().Children();
  for (std::size_t i = 0; i < children.size(); ++i)
    Visit(children[i]->GetGameObject(), layer, state, elements);
}

}  // namespace

void CollectUiLayer(const Canvas& layer, std::vector<UiElement>& elements) {
  Visit(layer.GetGameObject(), layer, StateAbove(layer), elements);
}

}  // namespace makiru
