#pragma once
// A handle to a tween, a sequence or a delayed call.
//
//   Tween fade = Tweens::To([&] { return alpha; }, [&](float a) { alpha = a; }, 0.0f, 0.5f)
//                    .SetEase(Ease::InSine)
//                    .SetDelay(1)
//                    .OnComplete([this] { Hide(); });
//   ...
//   fade.Kill();            // stops it where it is; Kill(true) jumps to the end first
//
// A handle is a small value: copy it freely. It names its tween by slot and generation, so
// once the tween is gone (completed and auto-killed, killed, or its target destroyed) every
// copy is stale: it tests false, IsActive() is false, queries return zeros and every other
// call does nothing. A default-constructed handle is stale from the start. Handles outlive
// their engine safely.
//
// Settings are meant to be made at creation, before the tween's first update; most also
// work later (an ease, the loops of a top-level tween), but the start value is read only
// once, when the tween starts after its delay (SetRelative and From must come before that).
// A tween nested in a sequence is driven by its sequence: its own delay and loops become
// part of the sequence's timeline when it is added, and Kill, Complete, Pause, Play,
// Restart, SetDelay and SetLoops on it are refused with a console error; control the
// sequence instead.
//
// Callbacks run on the engine's thread during TweenEngine::Update (or inside Kill, Complete
// and Restart). They may create, kill or complete any tween, their own included. A callback
// or setter that throws is reported on the console and its tween (its outermost sequence)
// is killed without further callbacks.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>

#include "platform/Ref.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenEngine.h"

namespace makiru {

class Transform;
struct TweenState;

enum class LoopType : std::uint8_t {
  Restart,      // every loop starts again from the start value
  Yoyo,         // every other loop plays backwards, from the end value to the start
  Incremental,  // every loop carries on from where the previous one ended
};

// The lifetime token of a transform's scene object.
std::weak_ptr<const bool> LifetimeOf(const Transform& transform);

class Tween {
 public:
  Tween() = default;

  bool IsActive() const { return State() != nullptr; }
  explicit operator bool() const { return IsActive(); }
  // Active, not paused and not yet complete (a tween in its delay is playing).
  bool IsPlaying() const;
  bool IsComplete() const;
  bool IsNested() const;
  // Seconds played, delay excluded: in all loops so far, or in the current loop only.
  float Elapsed(bool includeLoops = true) const;
  // Seconds of one loop, or of all loops (infinity for endless loops); delay excluded.
  float Duration(bool includeLoops = true) const;
  float Delay() const;
  int Loops() const;
  int CompletedLoops() const;
  const void* Target() const;

  Tween& SetEase(Ease ease);
  // `overshoot`: how far the back curves swing past the ends; the number of flashes of the
  // flash curves. `period` weights the flashes (see Ease.h).
  Tween& SetEase(Ease ease, float overshoot);
  Tween& SetEase(Ease ease, float overshoot, float period);
  Tween& SetDelay(float seconds);
  // `loops`: how many times to play; -1 plays for ever. 0 counts as 1.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // Real time ignores the engine's time scale; the late phase runs after LateUpdate.
  Tween& SetUpdate(bool ignoreTimeScale);
  Tween& SetUpdate(TweenUpdatePhase phase, bool ignoreTimeScale = false);
  // Rounds every written value to whole numbers.
  Tween& SetSnapping(bool snapping = true);
  // The end value counts from the start value instead of being absolute.
  Tween& SetRelative(bool relative = true);
  // With auto kill off a completed tween stays (paused at its end) until killed.
  Tween& SetAutoKill(bool autoKill = true);

  // Associates the tween with `target`, the identity that Tweens::Kill(target) and
  // Tweens::IsTweening(target) look for. A scene object, a component or a transform also
  // lends the tween its lifetime: once it is destroyed the tween stops without a word (no
  // callback runs), so nothing can call into a destroyed object.
  template <typename T>
  Tween& SetTarget(T* target) {
    using Plain = std::remove_cv_t<T>;
    if constexpr (std::is_base_of_v<Object, Plain>) {
      return SetTargetIdentity(target,
                               target ? target->LifetimeToken() : std::weak_ptr<const bool>{},
                               target != nullptr);
    } else if constexpr (std::is_same_v<Plain, Transform>) {
      return SetTargetIdentity(target, target ? LifetimeOf(*target) : std::weak_ptr<const bool>{},
                               target != nullptr);
    } else {
      return SetTargetIdentity(target, {}, false);
    }
  }
  Tween& SetTarget(std::nullptr_t) { return SetTargetIdentity(nullptr, {}, false); }
  // Stops the tween silently once `owner` is destroyed, without making it the target: for
  // a tween whose callbacks reach into a component other than its target.
  Tween& SetLink(const Object& owner);

  // Plays from the end value to the target's current value; the target jumps to the end
  // value at once. Not for delayed calls, jumps and paths.
  Tween& From();
  // Plays from `startValue` to the end value; the target jumps to it at once. The type must
  // be the tween's own (Vector3 Euler angles for rotations).
  template <typename T>
  Tween& From(const T& startValue) {
    return FromValue(&startValue, typeid(T));
  }

  Tween& OnStart(std::function<void()> callback);         // first start, after the delay
  Tween& OnUpdate(std::function<void()> callback);        // every update that moves it
  Tween& OnStepComplete(std::function<void()> callback);  // at the end of every loop
  Tween& OnComplete(std::function<void()> callback);      // at the end of the last loop
  Tween& OnKill(std::function<void()> callback);          // when killed (auto kill too)

  // Stops the tween for good and runs OnKill. With `complete` a tween of finite loops first
  // jumps to its end value and runs its completion callbacks.
  void Kill(bool complete = false);
  // Jumps to the end and completes (then auto-kills, unless auto kill is off). Tweens that
  // loop for ever have no end: for them this does nothing.
  void Complete();
  void Pause();
  void Play();
  void TogglePause();
  // Back to the start (values included) and playing, delay included.
  void Restart();

  bool operator==(const Tween& other) const;

 protected:
  friend class TweenEngine;
  friend class Sequence;
  Tween(std::weak_ptr<TweenEngine* const> engine, std::uint32_t index, std::uint32_t generation)
      : _engine(std::move(engine)), _index(index), _generation(generation) {}

  TweenState* State() const;
  TweenEngine* Owner() const;
  // The state, or null (after a console error naming `operation`) for a nested tween.
  TweenState* TopLevelState(const char* operation) const;

 private:
  Tween& SetTargetIdentity(const void* target, std::weak_ptr<const bool> lifetime,
                           bool hasLifetime);
  Tween& FromValue(const void* value, const std::type_info& type);

  std::weak_ptr<TweenEngine* const> _engine;
  std::uint32_t _index = 0;
  std::uint32_t _generation = 0;
};

}  // namespace makiru
