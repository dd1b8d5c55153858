#pragma once
// How the main camera moves from one virtual camera to the next: a curve and a duration.
//
//   CameraBlend{CameraBlendStyle::EaseInOut, 2}   // the default: 2 s, slow at both ends
//   CameraBlend::Cut()                            // jump at once

#include "platform/Math.h"

namespace makiru {

enum class CameraBlendStyle { Cut, EaseInOut, Linear };

struct CameraBlend {
  CameraBlendStyle style = CameraBlendStyle::EaseInOut;
  float time = 2;  // seconds

  static constexpr CameraBlend Cut() { return {CameraBlendStyle::Cut, 0}; }

  bool IsCut() const { return style == CameraBlendStyle::Cut || time <= 0; }

  // How far the blend has come after `elapsed` seconds: 0 at the start, 1 once done.
  float Weight(float elapsed) const {
    if (IsCut()) return 1;
    const float t = Clamp01(elapsed / time);
    return style == CameraBlendStyle::Linear ? t : t * t * (3 - 2 * t);
  }
};

}  // namespace makiru
