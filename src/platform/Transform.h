#pragma once
// The pose of a scene object and its place in the hierarchy. Local values are relative to
// the parent; world values are composed through the chain of parents.
//
// The world position, rotation and scale are kept once worked out, until the transform or one
// above it changes: every local change and every reparenting notes the engine's scene version
// on the transform it touches, and a kept value stands while no transform of the chain has a
// newer note than the value. Checking walks the chain without any arithmetic, and a kept value
// is exactly what working it out again would give, since it is worked out the same way.
//
// A transform holds interface when its object or one below it carries a RectTransform (noted
// when one is added, and passed up when such a transform is reparented; never taken back). Only
// changes of those move Engine::InterfaceVersion; every change moves Engine::SceneVersion.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace makiru {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : _owner(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& GetGameObject() const { return *_owner; }

  Vector3 LocalPosition() const { return _localPosition; }
  void SetLocalPosition(Vector3 p) { Write(_localPosition, p); }
  Quaternion LocalRotation() const { return _localRotation; }
  void SetLocalRotation(Quaternion q) { Write(_localRotation, q); }
  Vector3 LocalEulerAngles() const { return _localRotation.EulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) { Write(_localRotation, Quaternion::Euler(e)); }
  Vector3 LocalScale() const { return _localScale; }
  void SetLocalScale(Vector3 s) { Write(_localScale, s); }

  Vector3 Position() const;
  void SetPosition(Vector3 world);
  Quaternion Rotation() const;
  void SetRotation(Quaternion world);
  Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  Vector3 LossyScale() const;

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
  Vector3 Up() const { return Rotation() * Vector3::Up(); }
  Vector3 Right() const { return Rotation() * Vector3::Right(); }

  Transform* Parent() const { return _parent; }
  // Re-parents; with worldPositionStays the world pose is kept, else the local one.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  const std::vector<Transform*>& Children() const { return _children; }
  std::size_t ChildCount() const { return _children.size(); }
  Transform& GetChild(std::size_t index) const { return *_children.at(index); }
  // A descendant by a path of names separated by '/', or nullptr.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& ancestor) const;
  int SiblingIndex() const;
  // Moves the transform to the front of its parent's children (drawn first, behind its siblings).
  void SetAsFirstSibling();

  bool HoldsInterface() const { return _holdsInterface; }
  // Notes that this transform, and so every one above it, holds interface.
  void MarkHoldsInterface();

 private:
  friend class Engine;
  void Detach();
  // A write that changes the pose tells the engine (the interface lays out again).
  template <typename V>
  void Write(V& field, const V& value) {
    if (field == value) return;
    field = value;
    Changed();
  }
  void Changed();
  // Notes a change of this transform's local pose or of its parent, under a new scene version.
  void Touch();
  // No transform from this one up has changed since the scene version `at` (0: never).
  bool UnchangedSince(std::uint64_t at) const;
  std::uint64_t Now() const;

  GameObject* _owner;
  Transform* _parent = nullptr;
  std::vector<Transform*> _children;
  Vector3 _localPosition;
  Quaternion _localRotation;
  Vector3 _localScale = Vector3::One();
  bool _holdsInterface = false;
  // The scene version of the last local change or reparenting.
  std::uint64_t _changedAt = 0;
  // The world values as last worked out, and the scene version each was worked out at.
  mutable Vector3 _position;
  mutable Quaternion _rotation;
  mutable Vector3 _lossyScale;
  mutable std::uint64_t _positionAt = 0;
  mutable std::uint64_t _rotationAt = 0;
  mutable std::uint64_t _lossyScaleAt = 0;
};

}  // namespace makiru
