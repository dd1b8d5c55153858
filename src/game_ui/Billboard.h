#pragma once
// Turns its object every frame to the orientation of a camera (the main camera, taken on the
// first frame), without roll: the angle about z is kept at 0.
//
// Template data: {"type": "Billboard"}

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/camera/Camera.h"

namespace makiru {

class Billboard : public Component {
 public:
  makiru::Camera* Camera() const { return _camera.Get(); }
  void SetCamera(makiru::Camera* camera) { _camera = camera; }

 protected:
  void Start() override;
  void Update() override;

 private:
  Ref<makiru::Camera> _camera;
};

}  // namespace makiru
