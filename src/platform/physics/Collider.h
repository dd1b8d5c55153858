#pragma once
// A collider: a box or a sphere attached to a scene object, which the physics world tests for
// trigger overlaps and raycasts.
//
//   Collider& blade = object.AddComponent<Collider>();
//   blade.SetBox({0.75f, 0, 0}, {1.5f, 0.05f, 0.1f});   // centre and size, local space
//   blade.SetIsTrigger(true);
//
// Template data: {"type": "Collider", "shape": "box", "center": [0, 0, 0], "size": [1, 1, 1],
// "isTrigger": true} or {"type": "Collider", "shape": "sphere", "radius": 0.5}.
//
// The shape is given in the object's local space and follows the object's world position,
// rotation and scale. The collider takes part in physics while it is enabled on an active
// object: enabling it registers it with the engine's physics world, disabling it (or
// deactivating or destroying the object) takes it out and forgets its overlaps, so enabling
// it again while it overlaps something is a new enter. Its layer is its object's layer.

#include "platform/Component.h"
#include "platform/physics/Bounds.h"
#include "platform/physics/ColliderGeometry.h"
#include "platform/physics/WorldShape.h"

namespace makiru {

class Collider : public Component {
 public:
  ColliderShape Shape() const { return _geometry.shape; }
  Vector3 Center() const { return _geometry.center; }
  void SetCenter(Vector3 center) { _geometry.center = center; }
  // Box size; meaningful for a box.
  Vector3 Size() const { return _geometry.size; }
  // Sphere radius; meaningful for a sphere.
  float Radius() const { return _geometry.radius; }
  void SetBox(Vector3 center, Vector3 size);
  void SetSphere(Vector3 center, float radius);
  const ColliderGeometry& Geometry() const { return _geometry; }

  bool IsTrigger() const { return _isTrigger; }
  void SetIsTrigger(bool isTrigger) { _isTrigger = isTrigger; }

  int Layer() const;

  // The world-space axis-aligned box around the shape as it is now.
  Bounds GetBounds() const;
  WorldShape PlacedShape() const;

  // Fields: "shape" ("box" or "sphere"), "center", "size", "radius", "isTrigger". An unknown
  // shape throws PrefabError.
  void Configure(const Json& fields) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  ColliderGeometry _geometry;
  bool _isTrigger = false;
};

}  // namespace makiru
