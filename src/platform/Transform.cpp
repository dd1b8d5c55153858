/*
 * Keeps the local pose as the only stored truth and works out world values by climbing the parent
 * links when asked. Local and world setters alike end in Write, which goes through Changed to
 * Touch and stamps this transform alone; descendants are not told, but find the newer stamp when
 * they next check their chain. SetParent and Detach must change both ends of a link together, the
 * parent pointer and the parent's child list.
 */
#include "platform/Transform.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace makiru {

void Transform::Changed() {
  Touch();
}

void Transform::Touch() {
  // A new version for every change, so that no value worked out before it can carry its note.
  Engine& engine = _owner->GetEngine();
  if (_holdsInterface)
    engine.MarkSceneChanged();
  else
    engine.MarkSceneChangedOutsideInterface();
  // Read after the engine has moved its version: with a value kept at 7 and a version now 8, 8 > 7
  // voids it. Read earlier, the stamp would be 7 and the stale value would stand.
  _changedAt = Now();
}

void Transform::MarkHoldsInterface() {
  // May stop at the first marked transform, because everything above a marked one is marked too;
  // SetParent keeps that true.
  for (Transform* t = this; t && !t->_holdsInterface; t = t->_parent) t->_holdsInterface = true;
}

std::uint64_t Transform::Now() const {
  return _owner->GetEngine().SceneVersion();
}

bool Transform::UnchangedSince(std::uint64_t at) const {
  // Without this, a value never worked out would pass on a new transform, as 0 > 0 is false.
  if (at == 0) return false;
  for (const Transform* t = this; t; t = t->_parent)
    if (t->_changedAt > at) return false;
  return true;
}

Vector3 Transform::Position() const {
  if (!UnchangedSince(_positionAt)) {
    _position = _parent ? _parent->TransformPoint(_localPosition) : _localPosition;
    _positionAt = Now();
  }
  return _position;
}

void Transform::SetPosition(Vector3 world) {
  Write(_localPosition, _parent ? _parent->InverseTransformPoint(world) : world);
}

Quaternion Transform::Rotation() const {
  if (!UnchangedSince(_rotationAt)) {
    _rotation = _parent ? _parent->Rotation() * _localRotation : _localRotation;
    _rotationAt = Now();
  }
  return _rotation;
}

void Transform::SetRotation(Quaternion world) {
  Write(_localRotation, _parent ? _parent->Rotation().Inverse() * world : world);
}

Vector3 Transform::LossyScale() const {
  if (!UnchangedSince(_lossyScaleAt)) {
    _lossyScale = _parent ? Vector3::Scale(_parent->LossyScale(), _localScale) : _localScale;
    _lossyScaleAt = Now();
  }
  return _lossyScale;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  // Scale, then rotate, then move: unrotated, with scale 2 and position (5, 0, 0), the point (1,
  // 0, 0) becomes (7, 0, 0).
  const Vector3 inParent = _localRotation * Vector3::Scale(local, _localScale) + _localPosition;
  return _parent ? _parent->TransformPoint(inParent) : inParent;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  const Vector3 inParent = _parent ? _parent->InverseTransformPoint(world) : world;
  const Vector3 unrotated = _localRotation.Inverse() * (inParent - _localPosition);
  // An axis scaled to 0 has no inverse, so its coordinate becomes 0 instead of infinity or NaN.
  auto safe = [](float v, float s) { return s != 0 ? v / s : 0.0f; };
  return {safe(unrotated.x, _localScale.x), safe(unrotated.y, _localScale.y),
          safe(unrotated.z, _localScale.z)};
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == _parent) return;
  for (Transform* p = parent; p; p = p->_parent)
    if (p == this) return;  // would make a cycle
  // Taken before Detach, since both depend on the old parent. Scale is not carried over, so the
  // world size may change.
  const Vector3 position = Position();
  const Quaternion rotation = Rotation();
  Detach();
  _parent = parent;
  if (_parent) _parent->_children.push_back(this);
  if (_holdsInterface && _parent) _parent->MarkHoldsInterface();
  Touch();
  if (worldPositionStays) {
    SetPosition(position);
    SetRotation(rotation);
  }
  _owner->GetEngine().MarkSceneChanged();
  _owner->OnHierarchyChanged();
}

void Transform::Detach() {
  if (!_parent) return;
  auto& siblings = _parent->_children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  _parent = nullptr;
  Touch();
}

Transform* Transform::Find(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (Transform* child : _children) {
    if (child->_owner->Name() != head) continue;
    if (slash == std::string_view::npos) return child;
    // A miss below one child goes on to the next of the same name, so "A/B" is found even if only
    // the second "A" has a "B".
    if (Transform* found = child->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* p = this; p; p = p->_parent)
    if (p == &ancestor) return true;
  return false;
}

int Transform::SiblingIndex() const {
  if (!_parent) return 0;
  const auto& siblings = _parent->_children;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetAsFirstSibling() {
  if (!_parent) return;
  auto& siblings = _parent->_children;
  const auto it = std::find(siblings.begin(), siblings.end(), this);
  if (it == siblings.begin() || it == siblings.end()) return;
  // Shifts the earlier siblings back by one and keeps their order: [A, B, C] with C moved gives
  // [C, A, B].
  std::rotate(siblings.begin(), it, it + 1);
  _owner->OnHierarchyChanged();
}

}  // namespace makiru
