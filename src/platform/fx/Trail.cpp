/*
 * Ages out old points, then records the current position if the object has moved enough. Expiry
 * comes first so that a trail that has stopped emitting still fades.
 */
#include "platform/fx/Trail.h"

#include "platform/Engine.h"
#include "platform/Json.h"
#include "platform/ui/JsonFields.h"

namespace makiru {

void Trail::LateUpdate() {
  const double now = GetEngine().Time().Time();
  while (!_points.empty() && now - _points.front().time >= _time) _points.pop_front();
  if (!_emitting) return;
  const Vector3 position = GetTransform().Position();
  // The comparison is strict, so even a minimum distance of 0 adds nothing for a resting object.
  if (_points.empty() || Vector3::Distance(position, _points.back().position) > _minVertexDistance)
    _points.push_back({position, now});
}

void Trail::Configure(const Json& fields) {
  _emitting = fields.value("emitting", _emitting);
  SetTime(fields.value("time", _time));
  _startWidth = fields.value("startWidth", _startWidth);
  _endWidth = fields.value("endWidth", _endWidth);
  SetMinVertexDistance(fields.value("minVertexDistance", _minVertexDistance));
  _color = ReadColor(fields, "color", _color);
}

}  // namespace makiru
