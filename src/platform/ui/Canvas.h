#pragma once
// The root of an interface tree: it covers the screen and scales its children from a
// reference resolution to the screen's pixels.
//
//   GameObject& hud = engine.CreateGameObject("Hud");
//   auto& canvas = hud.AddComponent<Canvas>();
//   canvas.SetSortingOrder(10);                 // above canvases of lower order
//   GameObject& bar = engine.CreateGameObject("Bar", &hud.GetTransform());
//   bar.AddComponent<Image>();                  // laid out in 1125 x 2436 reference units
//
// A canvas with no canvas above it drives its own RectTransform and Transform: the rectangle
// is the screen divided by ScaleFactor(), the world position is the pivot's place on the screen
// and the world scale is ScaleFactor(), so world positions below it are screen pixels.
// ScaleFactor() interpolates, in the logarithm, between the width ratio (match 0) and the
// height ratio (match 1) of the screen to the reference resolution, which keeps an element's
// proportions on screens of other aspect ratios.
//
// A canvas under another canvas is laid out like any element. With OverrideSorting it is drawn
// and hit as a layer of its own at its SortingOrder; without, it belongs to the layer above it.
// Equal sorting orders put the canvas enabled later on top. While enabled, a layer canvas is
// known to the engine's EventSystem, which draws and hit-tests it.

#include "platform/Component.h"
#include "platform/Math.h"

namespace makiru {

class Canvas final : public Component {
 public:
  int SortingOrder() const { return _sortingOrder; }
  void SetSortingOrder(int order) {
    _sortingOrder = order;
    MarkSceneChanged();
  }
  bool OverrideSorting() const { return _overrideSorting; }
  void SetOverrideSorting(bool on) {
    _overrideSorting = on;
    MarkSceneChanged();
  }

  Vector2 ReferenceResolution() const { return _referenceResolution; }
  // Sizes of zero or less are refused, since they would make the scale infinite.
  void SetReferenceResolution(Vector2 resolution);
  float MatchWidthOrHeight() const { return _match; }
  void SetMatchWidthOrHeight(float match) {
    _match = Clamp01(match);
    MarkSceneChanged();
  }
  // Screen pixels per reference unit.
  float ScaleFactor() const;

  // The nearest canvas above this one, or nullptr for a root canvas.
  Canvas* ParentCanvas() const;
  bool IsRootCanvas() const { return ParentCanvas() == nullptr; }
  // Drawn and hit as a layer of its own: a root canvas, or a nested one overriding sorting.
  bool IsSortingLayer() const { return _overrideSorting || IsRootCanvas(); }

  // Fields: "sortingOrder", "overrideSorting", "referenceResolution" [w, h],
  // "matchWidthOrHeight".
  void Configure(const Json& fields) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  int _sortingOrder = 0;
  bool _overrideSorting = false;
  Vector2 _referenceResolution{1125, 2436};
  float _match = 0;
};

}  // namespace makiru
