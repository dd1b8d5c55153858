#pragma once
// Creating and controlling tweens: the front door of the tween engine.
//
//   float speed = 10;
//   Tweens::To([&] { return speed; }, [&](float v) { speed = v; }, 2.0f, 1.5f)
//       .SetUpdate(TweenUpdatePhase::Late)
//       .OnComplete([] { ... });
//   Tweens::DelayedCall(0.3f, [] { ... });           // real time unless told otherwise
//   Tweens::Kill(&image, true);                     // every tween of the image, completed
//
// A tween reads its start value from the getter when it starts (after its delay), then on
// every update writes start + (end - start) * eased progress through the setter. New tweens
// ease with the default ease (OutQuad), play once, update in the normal phase in scaled time,
// and kill themselves when complete. Tweens of transforms are in TransformTweens.h.
//
// These functions work on the current engine (Engine::Current()); creating a tween without
// one throws std::logic_error, the other calls then do nothing.

#include <concepts>
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

#include "platform/Math.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenValue.h"
#include "platform/tween/TweenValueStorage.h"

namespace makiru {

class TweenEngine;

namespace Tweens {

// The engine the functions below work on.
TweenEngine& CurrentEngine();

// A tween of any tweenable type (float, double, int, Vector2, Vector3, Color); the end
// value's type picks the type.
template <Tweenable T>
Tween To(std::type_identity_t<std::function<T()>> getter,
         std::type_identity_t<std::function<void(T)>> setter, T endValue, float duration);

// The alpha of a colour only; red, green and blue are left as the getter gives them.
Tween ToAlpha(std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha,
              float duration);

// Runs `callback` once `delay` seconds have passed: real seconds, unless told to follow the
// time scale. A Tween like any other: kill it to cancel the call.
Tween DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale = true);

makiru::Sequence Sequence();

// Every tween of `target` (a sequence counts when it holds one); each returns how many
// top-level tweens it touched.
int Kill(const void* target, bool complete = false);
int Complete(const void* target);
int Pause(const void* target);
int Play(const void* target);
int KillAll(bool complete = false);
bool IsTweening(const void* target, bool alsoPlaying = false);

std::size_t TotalActiveTweens();
std::size_t TotalPlayingTweens();

// The typed front ends build on these: a value made elsewhere, or one of kind V built in
// place in the new tween's pooled record, which costs no allocation when it fits there.
Tween Create(std::unique_ptr<TweenValue> value, float duration);

template <std::derived_from<TweenValue> V, typename... Args>
Tween Emplace(float duration, Args&&... args) {
  TweenEngine& engine = CurrentEngine();
  Tween tween = engine.CreateEmpty(duration);
  try {
    engine.ValueStorage(tween).Emplace<V>(std::forward<Args>(args)...);
  } catch (...) {
    tween.Kill();
    throw;
  }
  return tween;
}

template <Tweenable T>
Tween To(std::type_identity_t<std::function<T()>> getter,
         std::type_identity_t<std::function<void(T)>> setter, T endValue, float duration) {
  return Emplace<ValueTween<T>>(duration, std::move(getter), std::move(setter), endValue);
}

}  // namespace Tweens
}  // namespace makiru
