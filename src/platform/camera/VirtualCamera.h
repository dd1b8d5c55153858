#pragma once
// A virtual camera: a pose (its object's transform) and a lens that the main camera takes
// over while this camera is live.
//
//   VirtualCamera& eat = plate.AddComponent<VirtualCamera>();
//   eat.SetPriority(20);
//   eat.SetEnabled(true);   // the CameraBrain on the main camera blends to it
//
// Template data: {"type": "VirtualCamera", "priority": 10, "fieldOfView": 60}.
//
// Among the virtual cameras that are enabled on active objects the one with the highest
// priority is live; of equal priorities the one enabled most recently wins. Enabling and
// disabling is how the game switches views; the brain does the rest.

#include "platform/Component.h"

namespace makiru {

class VirtualCamera : public Component {
 public:
  int Priority() const { return _priority; }
  void SetPriority(int priority) { _priority = priority; }
  // Vertical field of view in degrees, given to the main camera while live.
  float FieldOfView() const { return _fieldOfView; }
  void SetFieldOfView(float degrees) { _fieldOfView = degrees; }

  // Fields: "priority", "fieldOfView".
  void Configure(const Json& fields) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  int _priority = 10;
  float _fieldOfView = 60;
};

}  // namespace makiru
