#pragma once
// The base of everything the interface draws (Image, Text): a colour, whether the pointer can
// hit it, and the tint that a control owning it applies on top of the colour.
//
//   image.SetColor({1, 1, 1, 0.5f});            // half transparent
//   image.SetRaycastTarget(false);              // the pointer passes through to what is below
//
// A graphic is drawn and hit only inside its object's RectTransform, which it adds when the
// object has none. Transparency does not stop hits: a fully transparent graphic with
// RaycastTarget still receives the pointer, which is how invisible touch surfaces work.
// Colour is that of the graphic's own; Tint is owned by a Button (or any other control) and
// the renderer multiplies both with the alpha of the enclosing CanvasGroups.

#include "platform/Component.h"
#include "platform/Math.h"

namespace makiru {

class RectTransform;

class Graphic : public Component {
 public:
  makiru::Color Color() const { return _color; }
  void SetColor(makiru::Color color) {
    if (color == _color) return;
    _color = color;
    MarkSceneChanged();
  }
  bool RaycastTarget() const { return _raycastTarget; }
  void SetRaycastTarget(bool target) {
    _raycastTarget = target;
    MarkSceneChanged();
  }

  makiru::Color Tint() const { return _tint; }
  void SetTint(makiru::Color tint) {
    if (tint == _tint) return;
    _tint = tint;
    MarkSceneChanged();
  }
  // Color multiplied by Tint, channel by channel.
  makiru::Color TintedColor() const;

  RectTransform& GetRectTransform() const;

  // Fields: "color" [r, g, b, a], "raycastTarget".
  void Configure(const Json& fields) override;

 protected:
  Graphic() = default;
  void Awake() override;

 private:
  makiru::Color _color = makiru::Color::White();
  makiru::Color _tint = makiru::Color::White();
  bool _raycastTarget = true;
};

}  // namespace makiru
