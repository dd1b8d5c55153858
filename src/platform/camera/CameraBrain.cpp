/*
 * Each late update compares the registry's live virtual camera with the one followed before, then
 * writes the resulting pose and field of view to its own object. A change of camera makes
 * BeginBlend take a snapshot of the current view. Later frames advance the elapsed time and mix
 * that snapshot with the live camera's present pose, so a moving target is still reached.
 */
#include "platform/camera/CameraBrain.h"

#include "platform/Engine.h"
#include "platform/Json.h"
#include "platform/Prefab.h"
#include "platform/camera/Camera.h"
#include "platform/camera/VirtualCamera.h"

namespace makiru {

void CameraBrain::Configure(const Json& fields) {
  if (fields.contains("defaultBlend")) {
    const Json& blend = fields["defaultBlend"];
    // An absent style selects easeInOut even if another was set earlier, while an absent time
    // keeps its current value.
    const std::string style = blend.value("style", std::string("easeInOut"));
    if (style == "easeInOut")
      _defaultBlend.style = CameraBlendStyle::EaseInOut;
    else if (style == "linear")
      _defaultBlend.style = CameraBlendStyle::Linear;
    else if (style == "cut")
      _defaultBlend.style = CameraBlendStyle::Cut;
    else
      throw PrefabError("CameraBrain: unknown blend style \"" + style +
                        "\" (use \"easeInOut\", \"linear\" or \"cut\")");
    _defaultBlend.time = blend.value("time", _defaultBlend.time);
  }
  if (fields.contains("ignoreTimeScale"))
    _clock = fields["ignoreTimeScale"].get<bool>() ? BlendClock::RealTime : BlendClock::ScaledTime;
}

void CameraBrain::BeginBlend() {
  // Must run before LateUpdate writes the new pose, since the object's own transform is the
  // starting view.
  const Transform& t = GetTransform();
  _fromPosition = t.Position();
  _fromRotation = t.Rotation();
  const Camera* camera = GetGameObject().GetComponent<Camera>();
  _fromFieldOfView = camera ? camera->FieldOfView() : _fromFieldOfView;
  _blendElapsed = 0;
  _blending = true;
}

void CameraBrain::LateUpdate() {
  VirtualCamera* live = GetEngine().Cameras().Live();
  const bool switched = live != _live.Get();
  _live = live;
  if (!live) {
    // _hasFollowed stays set, so the next live camera, even the same one returning, is blended to
    // from where the view was left.
    _blending = false;
    return;
  }
  if (switched) {
    if (_hasFollowed && !_defaultBlend.IsCut())
      BeginBlend();
    else
      _blending = false;
  } else if (_blending) {
    // Not reached in the frame of the switch, so a blend starts at weight 0 with the view unmoved.
    const FrameTime& time = GetEngine().Time();
    _blendElapsed += _clock == BlendClock::RealTime ? time.UnscaledDeltaTime() : time.DeltaTime();
  }
  _hasFollowed = true;

  const Transform& target = live->GetTransform();
  Vector3 position = target.Position();
  Quaternion rotation = target.Rotation();
  float fieldOfView = live->FieldOfView();
  if (_blending) {
    // Frame times summed in float fall a hair short of the blend's end; count that as done.
    constexpr float kEndTolerance = 1e-5f;
    if (_blendElapsed + kEndTolerance >= _defaultBlend.time) _blending = false;
    // Finishing uses exactly 1, landing on the target. Eased over 2 s, 0.5 s gives t = 0.25 and a
    // weight of 0.0625 * 2.5 = 0.156.
    const float w = _blending ? _defaultBlend.Weight(_blendElapsed) : 1.0f;
    position = Vector3::Lerp(_fromPosition, position, w);
    rotation = Quaternion::Slerp(_fromRotation, rotation, w);
    fieldOfView = Lerp(_fromFieldOfView, fieldOfView, w);
  }
  Transform& own = GetTransform();
  own.SetPosition(position);
  own.SetRotation(rotation);
  if (Camera* camera = GetGameObject().GetComponent<Camera>()) camera->SetFieldOfView(fieldOfView);
}

}  // namespace makiru
