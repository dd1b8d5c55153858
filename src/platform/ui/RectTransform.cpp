/*
 * Computes an element's size and local position from its parent's rectangle, or from the screen
 * for a root canvas. Reads go through Refresh, which skips the layout while the scene version
 * stands. LayOut asks the parent for its rectangle first, so stale ancestors are brought up to
 * date from the top down.
 */
#include "platform/ui/RectTransform.h"

#include "platform/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/JsonFields.h"

namespace makiru {
namespace {

Vector2 Mul(Vector2 a, Vector2 b) {
  return {a.x * b.x, a.y * b.y};
}

float Inverse(float scale) {
  return scale != 0 ? 1.0f / scale : 0.0f;
}

}  // namespace

RectTransform& RectTransform::Of(GameObject& object) {
  if (auto* existing = object.GetComponent<RectTransform>()) return *existing;
  return object.AddComponent<RectTransform>();
}

void RectTransform::SetAnchorMin(Vector2 anchor) {
  Change([&] { _anchorMin = anchor; });
}

void RectTransform::SetAnchorMax(Vector2 anchor) {
  Change([&] { _anchorMax = anchor; });
}

Vector2 RectTransform::AnchoredPosition() const {
  Refresh();
  return _anchoredPosition;
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
  Change([&] { _anchoredPosition = position; });
}

void RectTransform::SetSizeDelta(Vector2 size) {
  Change([&] { _sizeDelta = size; });
}

void RectTransform::SetPivot(Vector2 pivot) {
  Change([&] { _pivot = pivot; });
}

Rect RectTransform::GetRect() const {
  Refresh();
  return {-_pivot.x * _size.x, -_pivot.y * _size.y, _size.x, _size.y};
}

Rect RectTransform::GetScreenRect() const {
  const Rect local = GetRect();
  const Transform& t = GetTransform();
  const Vector3 world = t.Position();
  const Vector3 scale = t.LossyScale();
  const Vector2 origin{world.x, world.y};
  const Vector2 a = origin + Mul(local.Min(), {scale.x, scale.y});
  const Vector2 b = origin + Mul(local.Max(), {scale.x, scale.y});
  // A negative world scale swaps the two corners, so they are sorted to keep the width and height
  // from going negative.
  return Rect::MinMax({std::min(a.x, b.x), std::min(a.y, b.y)},
                      {std::max(a.x, b.x), std::max(a.y, b.y)});
}

void RectTransform::Refresh() const {
  if (_laidOutAt == GetEngine().SceneVersion()) return;
  LayOut();
  // The version is read again after the layout, so that a change caused by its own Transform
  // writes does not make the result stale at once.
  _laidOutAt = GetEngine().SceneVersion();
}

void RectTransform::LayOut() const {
  Transform& t = GetTransform();
  const Canvas* canvas = GetGameObject().GetComponent<Canvas>();
  if (canvas && canvas->IsRootCanvas()) {
    const Engine& engine = GetEngine();
    const Vector2 screen{static_cast<float>(engine.ScreenWidth()),
                         static_cast<float>(engine.ScreenHeight())};
    const float scale = canvas->ScaleFactor();
    _size = screen / scale;
    const Vector3 above = t.Parent() ? t.Parent()->LossyScale() : Vector3::One();
    // Cancels the scale of the ancestors so that the canvas ends up at ScaleFactor in the world:
    // factor 2 under a parent scaled by 4 gives a local scale of 0.5.
    t.SetLocalScale({scale * Inverse(above.x), scale * Inverse(above.y), Inverse(above.z)});
    t.SetRotation(Quaternion::Identity());
    t.SetPosition({screen.x * _pivot.x, screen.y * _pivot.y, 0});
    _anchoredPosition = {};
    _writtenLocal = {t.LocalPosition().x, t.LocalPosition().y};
    _written = true;
    return;
  }

  const Transform* parentTransform = t.Parent();
  const RectTransform* parent =
      parentTransform ? parentTransform->GetGameObject().GetComponent<RectTransform>() : nullptr;
  const Rect area = parent ? parent->GetRect() : Rect{};
  // A parent 200 wide with pivot 0.5 spans -100 to 100; anchors 0 and 1 with a sizeDelta of -20
  // then give a size of 180.
  const Vector2 lower = area.Min() + Mul(area.Size(), _anchorMin);
  const Vector2 upper = area.Min() + Mul(area.Size(), _anchorMax);
  const Vector2 reference = lower + Mul(upper - lower, _pivot);
  _size = (upper - lower) + _sizeDelta;

  const Vector3 local = t.LocalPosition();
  // A local position that differs from the last one written here was set from elsewhere and
  // becomes the new anchoredPosition: 30 with a reference of 10 gives 20. The first layout has
  // nothing to compare with, so it keeps the configured value.
  if (_written && (local.x != _writtenLocal.x || local.y != _writtenLocal.y))
    _anchoredPosition = Vector2{local.x, local.y} - reference;
  _writtenLocal = reference + _anchoredPosition;
  _written = true;
  t.SetLocalPosition({_writtenLocal.x, _writtenLocal.y, local.z});
}

void RectTransform::Configure(const Json& fields) {
  _anchorMin = ReadVector2(fields, "anchorMin", _anchorMin);
  _anchorMax = ReadVector2(fields, "anchorMax", _anchorMax);
  _anchoredPosition = ReadVector2(fields, "anchoredPosition", _anchoredPosition);
  _sizeDelta = ReadVector2(fields, "sizeDelta", _sizeDelta);
  _pivot = ReadVector2(fields, "pivot", _pivot);
  _size = _sizeDelta;
  _laidOutAt = 0;
}

}  // namespace makiru
