#pragma once
// Makes the camera components available to template data: "Camera", "VirtualCamera",
// "CameraBrain". The engine calls it when it is built.

#include "platform/ComponentRegistry.h"

namespace makiru {

void RegisterCameraComponents(ComponentRegistry& registry);

}  // namespace makiru
