#include "game_ui/Billboard.h"

#include "platform/GameObject.h"
#include "platform/camera/Camera.h"

namespace makiru {

void Billboard::Start() {
  _camera = Camera::Main();
}

void Billboard::Update() {
  const makiru::Camera* camera = _camera.Get();
  if (!camera) return;
  // Looking at P + R·forward with R·up as up is taking the camera's rotation R itself.
  const Vector3 euler = camera->GetTransform().Rotation().EulerAngles();
  GetTransform().SetEulerAngles({euler.x, euler.y, 0});
}

}  // namespace makiru
