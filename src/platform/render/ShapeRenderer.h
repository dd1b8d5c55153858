#pragma once
// Something for the renderer to draw at a scene object: a primitive solid in a flat colour,
// lit from above and seen through the main camera.
//
//   auto& roll = object.AddComponent<ShapeRenderer>();
//   roll.SetShape(Shape::Cylinder);
//   roll.SetSize({0.6f, 0.4f, 0.6f});           // diameter 0.6, height 0.4
//   roll.SetColor({0.2f, 0.25f, 0.2f, 1});
//
// Template data:
//   { "type": "ShapeRenderer", "shape": "Cylinder", "size": [0.6, 0.4, 0.6],
//     "center": [0, 0.2, 0], "color": [0.2, 0.25, 0.2, 1], "segments": 24,
//     "unlit": false, "shadow": false, "depthBias": 0 }
//
// The shape sits at `center` in the object's local space and follows its transform (scale
// included). Sizes are full extents in local units along x, y and z:
//   Box       a box of size x by y by z.
//   Cylinder  an upright cylinder, its axis along local y: diameters x and z, height y.
//   Cone      like the cylinder, narrowing to a point at its top (+y).
//   Sphere    an ellipsoid of diameters x, y and z.
//   Quad      a flat rectangle x by z lying in the local xz plane, facing +y (rotate the object
//             to stand it up); y is ignored.
//   Disc      a flat ellipse of diameters x and z lying like the quad.
// Round shapes use `segments` steps around (at least 3). `unlit` draws the colour as it is,
// for glows and decals; otherwise faces darken as they turn from the light. `shadow` lays a
// soft dark footprint on the plane under the shape's base. `depthBias` moves the shape that
// many world units towards the camera in the depth order, so that decals lying on a surface
// are drawn over it. The colour's alpha blends the shape with what lies behind it.

#include <string_view>

#include "platform/Component.h"
#include "platform/Math.h"

namespace makiru {

enum class Shape { Box, Cylinder, Cone, Sphere, Quad, Disc };

class ShapeRenderer final : public Component {
 public:
  makiru::Shape Shape() const { return _shape; }
  void SetShape(makiru::Shape shape) { _shape = shape; }
  Vector3 Size() const { return _size; }
  void SetSize(Vector3 size) { _size = size; }
  Vector3 Center() const { return _center; }
  void SetCenter(Vector3 center) { _center = center; }
  makiru::Color Color() const { return _color; }
  void SetColor(makiru::Color color) { _color = color; }
  int Segments() const { return _segments; }
  // Fewer than 3 segments would not enclose anything; they are raised to 3.
  void SetSegments(int segments) { _segments = segments < 3 ? 3 : segments; }
  bool Unlit() const { return _unlit; }
  void SetUnlit(bool unlit) { _unlit = unlit; }
  bool CastsShadow() const { return _shadow; }
  void SetCastsShadow(bool shadow) { _shadow = shadow; }
  float DepthBias() const { return _depthBias; }
  void SetDepthBias(float bias) { _depthBias = bias; }

  // Fields as in the header's example; an unknown shape name throws ShapeNameError.
  void Configure(const Json& fields) override;

  static makiru::Shape ShapeFromName(std::string_view name);

 private:
  makiru::Shape _shape = makiru::Shape::Box;
  Vector3 _size = Vector3::One();
  Vector3 _center = Vector3::Zero();
  makiru::Color _color = makiru::Color::White();
  int _segments = 24;
  bool _unlit = false;
  bool _shadow = false;
  float _depthBias = 0;
};

}  // namespace makiru
