#pragma once
// The engine's record of the cameras and virtual cameras that are enabled, in the order they
// were enabled: where the main camera and the live virtual camera are looked up.
//
//   Camera* main = engine.Cameras().Main();
//   VirtualCamera* live = engine.Cameras().Live();
//
// Cameras enter it from OnEnable and leave it from OnDisable; it holds them through Ref
// handles and skips any that are on their way to destruction.

#include <cstdint>
#include <vector>

#include "platform/Ref.h"

namespace makiru {

class Camera;
class VirtualCamera;

class CameraRegistry {
 public:
  CameraRegistry() = default;
  CameraRegistry(const CameraRegistry&) = delete;
  CameraRegistry& operator=(const CameraRegistry&) = delete;

  // The earliest enabled, still active and enabled camera marked main; nullptr if none.
  Camera* Main() const;
  // The enabled virtual camera of highest priority, the most recently enabled among equals;
  // nullptr if none.
  VirtualCamera* Live() const;

 private:
  friend class Camera;
  friend class VirtualCamera;

  struct VirtualEntry {
    Ref<VirtualCamera> camera;
    std::uint64_t enabledOrder;
  };

  void Add(Camera& camera);
  void Remove(Camera& camera);
  void Add(VirtualCamera& camera);
  void Remove(VirtualCamera& camera);

  std::vector<Ref<Camera>> _cameras;
  std::vector<VirtualEntry> _virtualCameras;
  std::uint64_t _enableCount = 0;
};

}  // namespace makiru
