/*
 * Holds a local box or sphere and offers it to the physics world. The setters and the template
 * reader write one geometry record; placing it combines that record with the object's transform on
 * each call, so the bounds follow the object with no cache to refresh. Enabling and disabling must
 * stay paired, since the world adds an entry per enable without looking for an old one.
 */
#include "platform/physics/Collider.h"

#include "platform/Engine.h"
#include "platform/Json.h"
#include "platform/Prefab.h"
#include "platform/physics/Physics.h"

namespace makiru {
namespace {

Vector3 ReadVector(const Json& fields, const char* member, Vector3 fallback) {
  if (!fields.contains(member)) return fallback;
  const Json& v = fields[member];
  if (!v.is_array() || v.size() != 3)
    throw PrefabError(std::string("Collider: \"") + member + "\" must be an array of 3 numbers");
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

}  // namespace

void Collider::SetBox(Vector3 center, Vector3 size) {
  _geometry.shape = ColliderShape::Box;
  _geometry.center = center;
  _geometry.size = size;
}

void Collider::SetSphere(Vector3 center, float radius) {
  _geometry.shape = ColliderShape::Sphere;
  _geometry.center = center;
  _geometry.radius = radius;
}

int Collider::Layer() const {
  return GetGameObject().Layer();
}

WorldShape Collider::PlacedShape() const {
  return WorldShape::Place(_geometry, Pose::Of(GetTransform()));
}

Bounds Collider::GetBounds() const {
  return PlacedShape().GetBounds();
}

void Collider::Configure(const Json& fields) {
  // A missing shape means a box whatever was set before, whereas the fields below keep their
  // present value when absent.
  const std::string shape = fields.value("shape", std::string("box"));
  if (shape == "box")
    _geometry.shape = ColliderShape::Box;
  else if (shape == "sphere")
    _geometry.shape = ColliderShape::Sphere;
  else
    throw PrefabError("Collider: unknown shape \"" + shape + "\" (use \"box\" or \"sphere\")");
  _geometry.center = ReadVector(fields, "center", _geometry.center);
  _geometry.size = ReadVector(fields, "size", _geometry.size);
  _geometry.radius = fields.value("radius", _geometry.radius);
  _isTrigger = fields.value("isTrigger", _isTrigger);
}

void Collider::OnEnable() {
  GetEngine().Physics().Add(*this);
}

void Collider::OnDisable() {
  GetEngine().Physics().Remove(*this);
}

}  // namespace makiru
