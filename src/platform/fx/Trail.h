#pragma once
// A trail behind a moving object: while emitting, it records the object's world position each
// frame, and each recorded point lives Time seconds (scaled time). The renderer draws the
// points as a ribbon from StartWidth at the newest point to EndWidth at the oldest.
//
//   auto& trail = blade.AddComponent<Trail>();
//   trail.SetTime(0.3f);
//   trail.SetEmitting(false);                   // a jump: stop recording, old points fade
//   trail.Clear();                              // or drop them at once
//
// Points are recorded at the end of each frame (LateUpdate, after the frame's movement and
// normal tweens), only when the object has moved more than MinVertexDistance since the last
// point, so a resting object adds none. Points age out whether or not it emits. Disabling the
// trail clears it, so an object reused from a pool does not drag a line from where it was.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/fx/TrailPoints.h"

namespace makiru {

class Trail final : public Component {
 public:
  bool Emitting() const { return _emitting; }
  void SetEmitting(bool emitting) { _emitting = emitting; }
  void Clear() { _points.clear(); }

  // Seconds a point lives.
  float Time() const { return _time; }
  void SetTime(float seconds) { _time = seconds < 0 ? 0 : seconds; }
  float StartWidth() const { return _startWidth; }
  void SetStartWidth(float width) { _startWidth = width; }
  float EndWidth() const { return _endWidth; }
  void SetEndWidth(float width) { _endWidth = width; }
  float MinVertexDistance() const { return _minVertexDistance; }
  void SetMinVertexDistance(float distance) { _minVertexDistance = distance < 0 ? 0 : distance; }
  makiru::Color Color() const { return _color; }
  void SetColor(makiru::Color color) { _color = color; }

  // Oldest first.
  const TrailPoints& Points() const { return _points; }

  // Fields: "emitting", "time", "startWidth", "endWidth", "minVertexDistance",
  // "color" [r, g, b, a].
  void Configure(const Json& fields) override;

 protected:
  void LateUpdate() override;
  void OnDisable() override { Clear(); }

 private:
  TrailPoints _points;
  bool _emitting = true;
  float _time = 5;
  float _startWidth = 1;
  float _endWidth = 0;
  float _minVertexDistance = 0;
  makiru::Color _color = makiru::Color::White();
};

}  // namespace makiru
