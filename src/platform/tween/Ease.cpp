/*
 * Each curve is a closed formula of the progress t, with no state between calls, so a tween can
 * evaluate any moment in any order. EvaluateEase picks the formula and hands the four flash eases
 * to Flash, passing `overshoot` as the flash count. Flash finds the half-flash that t falls in,
 * eases within it, and then squeezes the result into a band that narrows with time. Outside the
 * flash and expo curves t is used unclamped, so callers supply 0 to 1.
 */
#include "platform/tween/Ease.h"

#include <algorithm>
#include <cmath>

#include "platform/Math.h"

namespace makiru {
namespace {

// With 3 flashes and t = 0.5 there are 1.5 halves: half 1, local 0.5. Half 1 is odd, so the wave
// runs back and stands at 1 - 0.5 = 0.5. A count of zero or less gives plain linear progress.
float Flash(Ease ease, float t, float flashes, float period) {
  if (flashes <= 0) return t;
  // Within [-1, 1] the band below cannot turn inside out: `low` stays at or below `high` for t
  // from 0 to 1.
  period = std::clamp(period, -1.0f, 1.0f);
  // Position in half-flashes: even halves run towards the end value, odd ones back.
  const float halves = std::clamp(t, 0.0f, 1.0f) * flashes;
  float half = std::floor(halves);
  float local = halves - half;
  if (local == 0 && half > 0) {  // the end of a half belongs to that half, not the next
    half -= 1;
    local = 1;
  }
  switch (ease) {
    case Ease::InFlash:
      local = local * local;
      break;
    case Ease::OutFlash:
      local = local * (2 - local);
      break;
    case Ease::InOutFlash:
      local = local < 0.5f ? 2 * local * local : 1 - 2 * (1 - local) * (1 - local);
      break;
    default:
      break;
  }
  const bool towardsEnd = static_cast<long long>(half) % 2 == 0;
  const float wave = towardsEnd ? local : 1 - local;
  // The weighting narrows the band the value swings in as time goes on.
  const float low = period > 0 ? period * t : 0;
  const float high = period < 0 ? 1 + period * t : 1;
  return low + (high - low) * wave;
}

}  // namespace

float EvaluateEase(Ease ease, float t, float overshoot, float period) {
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
      return std::sin(t * kPi / 2);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2 - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      const float u = t - 1;
      return u * u * u + 1;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4 * t * t * t;
      const float u = 2 * t - 2;
      return u * u * u / 2 + 1;
    }
    // The powers only approach their limits: 2^-10 is about 0.001, not 0. The explicit ends make
    // the expo curves start on exactly 0 and finish on exactly 1, without a small jump.
    case Ease::InExpo:
      return t <= 0 ? 0 : std::pow(2.0f, 10 * (t - 1));
    case Ease::OutExpo:
      return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo:
      if (t <= 0) return 0;
      if (t >= 1) return 1;
      return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
    // At t = 0.5 with the default overshoot this is 0.25 * (1.35079 - 1.70158), about -0.088: the
    // value first pulls back behind the start.
    case Ease::InBack:
      return t * t * ((overshoot + 1) * t - overshoot);
    case Ease::OutBack: {
      const float u = t - 1;
      return u * u * ((overshoot + 1) * u + overshoot) + 1;
    }
    case Ease::InOutBack: {
      // Each half of the curve is drawn at half height, which would halve the swing as well. The
      // factor makes up for it, so the default overshoot still passes the ends by about 10 %.
      const float s = overshoot * 1.525f;
      if (t < 0.5f) {
        const float u = 2 * t;
        return u * u * ((s + 1) * u - s) / 2;
      }
      // Maps the second half of t onto -1 to 0. Both branches give 0.5 at t = 0.5, so the curve
      // has no step in the middle.
      const float u = 2 * t - 2;
      return (u * u * ((s + 1) * u + s) + 2) / 2;
    }
    case Ease::Flash:
    case Ease::InFlash:
    case Ease::OutFlash:
    case Ease::InOutFlash:
      // A flash ease left at the default overshoot gets 1.70158 flashes and therefore ends
      // part-way back, at about 0.298.
      return Flash(ease, t, overshoot, period);
  }
  return t;
}

// The names are string literals, so the pointer stays valid for the whole run and must not be
// freed. A value outside the enum gives "?".
const char* EaseName(Ease ease) {
  switch (ease) {
    case Ease::Linear:
      return "Linear";
    case Ease::InSine:
      return "InSine";
    case Ease::OutSine:
      return "OutSine";
    case Ease::InOutSine:
      return "InOutSine";
    case Ease::InQuad:
      return "InQuad";
    case Ease::OutQuad:
      return "OutQuad";
    case Ease::InOutQuad:
      return "InOutQuad";
    case Ease::InCubic:
      return "InCubic";
    case Ease::OutCubic:
      return "OutCubic";
    case Ease::InOutCubic:
      return "InOutCubic";
    case Ease::InExpo:
      return "InExpo";
    case Ease::OutExpo:
      return "OutExpo";
    case Ease::InOutExpo:
      return "InOutExpo";
    case Ease::InBack:
      return "InBack";
    case Ease::OutBack:
      return "OutBack";
    case Ease::InOutBack:
      return "InOutBack";
    case Ease::Flash:
      return "Flash";
    case Ease::InFlash:
      return "InFlash";
    case Ease::OutFlash:
      return "OutFlash";
    case Ease::InOutFlash:
      return "InOutFlash";
  }
  return "?";
}

}  // namespace makiru
