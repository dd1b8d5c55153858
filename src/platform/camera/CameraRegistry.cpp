/*
 * Lists enabled cameras in enabling order and scans them afresh on each lookup, so a changed main
 * flag or priority counts from the next call. Main stops at the first match, while Live has to
 * compare the whole list.
 */
#include "platform/camera/CameraRegistry.h"

#include <algorithm>

#include "platform/camera/Camera.h"
#include "platform/camera/VirtualCamera.h"

namespace makiru {

Camera* CameraRegistry::Main() const {
  for (const Ref<Camera>& ref : _cameras)
    if (Camera* camera = ref.Get(); camera && camera->IsMain() && camera->IsActiveAndEnabled())
      return camera;
  return nullptr;
}

VirtualCamera* CameraRegistry::Live() const {
  VirtualCamera* best = nullptr;
  std::uint64_t bestOrder = 0;
  for (const VirtualEntry& entry : _virtualCameras) {
    VirtualCamera* camera = entry.camera.Get();
    if (!camera || !camera->IsActiveAndEnabled()) continue;
    // With priorities 10, 10 and 5 enabled in that order, the second wins: it ties with the first
    // but has the higher order number.
    const bool better = !best || camera->Priority() > best->Priority() ||
                        (camera->Priority() == best->Priority() && entry.enabledOrder > bestOrder);
    if (better) {
      best = camera;
      bestOrder = entry.enabledOrder;
    }
  }
  return best;
}

void CameraRegistry::Add(Camera& camera) {
  _cameras.emplace_back(camera);
}

void CameraRegistry::Remove(Camera& camera) {
  // Also sweeps out handles whose camera is already gone.
  std::erase_if(_cameras, [&](const Ref<Camera>& r) { return !r || r.Get() == &camera; });
}

void CameraRegistry::Add(VirtualCamera& camera) {
  // Re-enabling gives a fresh, higher number, so that camera then wins ties.
  _virtualCameras.push_back({Ref<VirtualCamera>(camera), ++_enableCount});
}

void CameraRegistry::Remove(VirtualCamera& camera) {
  std::erase_if(_virtualCameras,
                [&](const VirtualEntry& e) { return !e.camera || e.camera.Get() == &camera; });
}

}  // namespace makiru
