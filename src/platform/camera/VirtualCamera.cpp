/*
 * Keeps the camera in the engine's camera list exactly between enabling and disabling; fields
 * absent from the template data keep their current values.
 */
#include "platform/camera/VirtualCamera.h"

#include "platform/Engine.h"
#include "platform/Json.h"

namespace makiru {

void VirtualCamera::Configure(const Json& fields) {
  _priority = fields.value("priority", _priority);
  _fieldOfView = fields.value("fieldOfView", _fieldOfView);
}

void VirtualCamera::OnEnable() {
  GetEngine().Cameras().Add(*this);
}

void VirtualCamera::OnDisable() {
  GetEngine().Cameras().Remove(*this);
}

}  // namespace makiru
