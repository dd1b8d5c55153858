#pragma once
// The brain of the main camera: every late update it finds the live virtual camera and puts
// its own object (and the field of view of its Camera, if it has one) where that camera is.
//
//   GameObject& main = engine.CreateGameObject("Main Camera");
//   main.AddComponent<Camera>().SetMain(true);
//   main.AddComponent<CameraBrain>().SetDefaultBlend({CameraBlendStyle::EaseInOut, 1.5f});
//
// Template data: {"type": "CameraBrain", "defaultBlend": {"style": "easeInOut", "time": 2},
// "ignoreTimeScale": false}; the style is "easeInOut", "linear" or "cut".
//
// When the live camera changes, the brain blends from the pose the main camera has at that
// moment (mid-way through an earlier blend, if one was running) to the new camera, which it
// follows while it moves. The first live camera the brain ever sees is cut to: there is no
// view yet to blend from. With no live camera the main camera stays where it is. Blends run
// on scaled time unless set to real time. The brain runs in LateUpdate, so a virtual camera
// moved later in the frame (by a late tween) is followed one frame behind.

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/camera/CameraBlend.h"

namespace makiru {

class VirtualCamera;

enum class BlendClock { ScaledTime, RealTime };

class CameraBrain : public Component {
 public:
  const CameraBlend& DefaultBlend() const { return _defaultBlend; }
  void SetDefaultBlend(CameraBlend blend) { _defaultBlend = blend; }
  BlendClock Clock() const { return _clock; }
  void SetClock(BlendClock clock) { _clock = clock; }

  bool IsBlending() const { return _blending; }
  // The live virtual camera the brain follows or blends to; nullptr if none.
  VirtualCamera* ActiveVirtualCamera() const { return _live.Get(); }

  // Fields: "defaultBlend" ({"style", "time"}), "ignoreTimeScale". An unknown style throws
  // PrefabError.
  void Configure(const Json& fields) override;

 protected:
  void LateUpdate() override;

 private:
  void BeginBlend();

  CameraBlend _defaultBlend;
  BlendClock _clock = BlendClock::ScaledTime;

  Ref<VirtualCamera> _live;
  bool _hasFollowed = false;  // some camera has been live: the main camera has a view
  bool _blending = false;
  float _blendElapsed = 0;
  Vector3 _fromPosition;
  Quaternion _fromRotation;
  float _fromFieldOfView = 60;
};

}  // namespace makiru
