#pragma once
// Scales a piece of interface so that it keeps its proportion on screens whose aspect ratio
// differs from the design resolution (1125 x 2436, portrait).
//
// When enabled: factor = clamp((screen width / height) / (reference width / height), 0.5,
// clampScale), and the target's local scale is multiplied by it on all axes. When disabled the
// target gets back the scale it had before, so enabling again does not compound the factor.
// The target is this object's transform, or with scaleContent the named content (by default
// the first child).
//
// Template data: {"type": "UIScaleUtility", "referenceResolution": [1125, 2436],
//                 "clampScale": 1.7, "scaleContent": true, "content": "Frame"}

#include <string>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace makiru {

class UIScaleUtility : public Component {
 public:
  void ScaleUI();

  void Configure(const Json& fields) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Transform* Target();

  Vector2 _referenceResolution{1125, 2436};
  float _clampScale = 1.7f;
  bool _scaleContent = false;
  std::string _contentPath;
  Ref<GameObject> _content;
  Vector3 _initScale = Vector3::One();
};

}  // namespace makiru
