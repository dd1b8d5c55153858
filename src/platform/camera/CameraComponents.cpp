/*
 * Ties each camera component class to the type name by which template data asks for it.
 */
#include "platform/camera/CameraComponents.h"

#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"

namespace makiru {

void RegisterCameraComponents(ComponentRegistry& registry) {
  registry.Register<Camera>("Camera");
  registry.Register<VirtualCamera>("VirtualCamera");
  registry.Register<CameraBrain>("CameraBrain");
}

}  // namespace makiru
