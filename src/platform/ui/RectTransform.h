#pragma once
// The rectangle of an interface element, laid out inside the rectangle of its parent.
//
//   auto& rect = RectTransform::Of(object);
//   rect.SetAnchorMin({0.5f, 1});               // hang from the middle of the parent's top
//   rect.SetAnchorMax({0.5f, 1});
//   rect.SetPivot({0.5f, 1});
//   rect.SetSizeDelta({300, 120});
//   rect.SetAnchoredPosition({0, -40});
//   Rect onScreen = rect.GetScreenRect();       // screen pixels, y up from the bottom
//
// Anchors are fractions (0..1) of the parent's rectangle; equal anchors pin the element to a
// point, different ones stretch it with the parent. The size is the span between the anchors
// plus sizeDelta. anchoredPosition is where the pivot sits relative to the anchors' reference
// point (the anchors' span interpolated at the pivot). Units are those of the parent's space:
// reference units under a Canvas, which scales them to screen pixels.
//
// The element's position lives in its Transform: the local position is the pivot's place in
// the parent's space, measured from the parent's pivot, and the local scale scales the element
// about its pivot. So tweens of local position and scale move interface elements like any
// other object, and world positions under a screen canvas are screen pixels. The layout is
// refreshed lazily, at most once per change of the scene: whenever the rectangle is read, a local
// position that someone else has written since is taken over as the new anchoredPosition, and
// otherwise the local position is rewritten from anchoredPosition, which is what keeps anchored
// elements in place when the parent's size (or the screen) changes. Local rotation is kept but
// ignored by the rectangle.
//
// An element whose parent has no RectTransform is laid out in a parent rectangle of size zero
// at the parent's origin: its size is sizeDelta and its position anchoredPosition.

#include <cstdint>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/ui/Rect.h"

namespace makiru {

class RectTransform final : public Component {
 public:
  // The object's RectTransform, added first if it has none; interface components use this so
  // that an object never carries two.
  static RectTransform& Of(GameObject& object);

  Vector2 AnchorMin() const { return _anchorMin; }
  void SetAnchorMin(Vector2 anchor);
  Vector2 AnchorMax() const { return _anchorMax; }
  void SetAnchorMax(Vector2 anchor);
  Vector2 AnchoredPosition() const;
  void SetAnchoredPosition(Vector2 position);
  Vector2 SizeDelta() const { return _sizeDelta; }
  void SetSizeDelta(Vector2 size);
  Vector2 Pivot() const { return _pivot; }
  void SetPivot(Vector2 pivot);

  // The rectangle in the element's own space (before its scale), measured from its pivot.
  Rect GetRect() const;
  // The rectangle in screen pixels: pivot at the world position, size times the world scale.
  Rect GetScreenRect() const;

  // Fields: "anchorMin", "anchorMax", "anchoredPosition", "sizeDelta", "pivot" as [x, y].
  void Configure(const Json& fields) override;

 protected:
  void Awake() override { Refresh(); }

 private:
  // Brings anchoredPosition, the size and the Transform's local position into agreement.
  void Refresh() const;
  void LayOut() const;
  // Edits one layout field without losing a position written to the Transform meanwhile.
  template <typename Edit>
  void Change(Edit edit) {
    Refresh();
    edit();
    MarkSceneChanged();
    Refresh();
  }

  Vector2 _anchorMin{0.5f, 0.5f};
  Vector2 _anchorMax{0.5f, 0.5f};
  Vector2 _sizeDelta{100, 100};
  Vector2 _pivot{0.5f, 0.5f};
  // Layout state that reading the rectangle may bring up to date.
  mutable Vector2 _anchoredPosition;
  mutable Vector2 _size{100, 100};
  mutable Vector2 _writtenLocal;
  mutable bool _written = false;
  // The scene version the layout was last brought up to date at: nothing it depends on has
  // changed while the version stands, so reading the rectangle again costs nothing.
  mutable std::uint64_t _laidOutAt = 0;
};

}  // namespace makiru
