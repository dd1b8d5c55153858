#pragma once
// Easing curves: how a tween's progress in time becomes progress in value.
//
//   float eased = EvaluateEase(Ease::OutBack, 0.5f);          // overshoot 1.70158
//   float flash = EvaluateEase(Ease::Flash, t, 6.0f, 0.0f);    // six flashes, balanced
//
// Every curve maps 0 to 0 and 1 to 1 except the flash family, which may end anywhere
// between the two (see below). The back curves leave [0, 1] on the way; that is their point.
//
// Two parameters shape some curves. For the back curves `overshoot` is how far they swing
// past the ends (1.70158 gives the classic 10 %). For the flash curves `overshoot` is the
// number of flashes: the value runs from start to end and back again that many times in
// total, so an odd whole number ends on the end value, an even one on the start value, and
// a fraction stops part-way through the last flash. `period`, in [-1, 1], weights the
// flashes: 0 keeps every flash full, a positive period makes the returns shallower over
// time so the value settles on the end value, a negative one makes the peaks lower so it
// settles on the start value. InFlash, OutFlash and InOutFlash flash in the same pattern but
// ease into, out of, or into and out of each half-flash (quadratically) instead of moving
// through it at a constant speed.

#include <cstdint>

namespace makiru {

enum class Ease : std::uint8_t {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InExpo,
  OutExpo,
  InOutExpo,
  InBack,
  OutBack,
  InOutBack,
  Flash,
  InFlash,
  OutFlash,
  InOutFlash,
};

// The ease of a new tween unless told otherwise.
inline constexpr Ease kDefaultEase = Ease::OutQuad;
inline constexpr float kDefaultEaseOvershoot = 1.70158f;
inline constexpr float kDefaultEasePeriod = 0.0f;

// The eased value of progress `t` (0 at the start, 1 at the end of a loop).
float EvaluateEase(Ease ease, float t, float overshoot = kDefaultEaseOvershoot,
                   float period = kDefaultEasePeriod);

// Whether `overshoot` and `period` shape the curve (the back and flash families); every
// other curve ignores them.
constexpr bool EaseIsShaped(Ease ease) {
  return ease >= Ease::InBack;
}

const char* EaseName(Ease ease);

}  // namespace makiru
