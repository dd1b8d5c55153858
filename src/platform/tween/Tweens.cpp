/*
 * Animates only the alpha of a colour reached through a getter and a setter, and forwards tween
 * creation and control to the current engine. An alpha tween fixes its start and change once,
 * either when it starts or when a from-value is set, and each update then computes an alpha and
 * writes it back into a freshly read colour. Creation goes through CurrentEngine, while the
 * control and counting calls go through Existing and return zero or false without an engine.
 */
#include "platform/tween/Tweens.h"

#include <typeinfo>
#include <utility>

#include "platform/Engine.h"

namespace makiru::Tweens {
namespace {

// The alpha of a colour read and written through a colour's getter and setter; kept apart from
// ValueTween<float> so that the getter and setter need not be wrapped in functions of their own.
class AlphaTween final : public TweenValue {
 public:
  using Traits = TweenTraits<float>;

  AlphaTween(std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha)
      : _setter(std::move(setter)), _getter(std::move(getter)), _end(endAlpha) {}

  // Runs at most once: after Fix has set the range, the getter must not replace the chosen start.
  // A relative end is an offset until here, so start 0.2 with end 0.3 gives end 0.5.
  void Startup(bool relative) override {
    if (_ready) return;
    _ready = true;
    _start = _getter().a;
    if (relative) _end = Traits::Sum(_start, _end);
    _change = Traits::Difference(_end, _start);
  }

  // Whole increments extend the same line: start 0.2, change 0.3, increment 1 and eased 0.5 give
  // 0.2 + 0.3 * 1.5 = 0.65.
  void Apply(float eased, int increment, bool snapping) override {
    float alpha = Traits::At(_start, _change, static_cast<float>(increment) + eased);
    if (snapping) alpha = Traits::Snap(alpha);
    Write(alpha);
  }

  // Swaps the roles: the given end becomes the start and the current alpha the end. Relative, with
  // current 0.25 and end 0.5, it runs from 0.75 back to 0.25.
  bool StartFromEnd(bool relative) override {
    const float current = _getter().a;
    return Fix(relative ? Traits::Sum(current, _end) : _end, current);
  }

  // The pointer may be read only once the type matches; a double, for one, is refused and leaves
  // the tween unchanged.
  bool StartFrom(const void* value, const std::type_info& type) override {
    if (type != typeid(float)) return false;
    return Fix(*static_cast<const float*>(value), _end);
  }

 private:
  // Reads the colour anew, so changes made elsewhere to red, green or blue between updates
  // survive.
  void Write(float alpha) {
    Color color = _getter();
    color.a = alpha;
    _setter(color);
  }

  // Writes the start at once, so the from-value shows before the first Apply.
  bool Fix(float from, float to) {
    _ready = true;
    _start = from;
    _end = to;
    _change = Traits::Difference(_end, _start);
    Write(_start);
    return true;
  }

  // What Apply reads comes first, next to the object's start.
  std::function<void(Color)> _setter;
  std::function<Color()> _getter;
  float _start = 0;
  float _change = 0;
  float _end;
  bool _ready = false;
};

TweenEngine* Existing() {
  return makiru::Engine::HasCurrent() ? &makiru::Engine::Current().Tweens() : nullptr;
}

}  // namespace

TweenEngine& CurrentEngine() {
  return makiru::Engine::Current().Tweens();
}

Tween Create(std::unique_ptr<TweenValue> value, float duration) {
  return CurrentEngine().Create(std::move(value), duration);
}

Tween ToAlpha(std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha,
              float duration) {
  return Emplace<AlphaTween>(duration, std::move(getter), std::move(setter), endAlpha);
}

Tween DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale) {
  return CurrentEngine().CreateDelayedCall(delay, std::move(callback), ignoreTimeScale);
}

makiru::Sequence Sequence() {
  return CurrentEngine().CreateSequence();
}

int Kill(const void* target, bool complete) {
  TweenEngine* engine = Existing();
  return engine ? engine->Kill(target, complete) : 0;
}

int Complete(const void* target) {
  TweenEngine* engine = Existing();
  return engine ? engine->Complete(target) : 0;
}

int Pause(const void* target) {
  TweenEngine* engine = Existing();
  return engine ? engine->Pause(target) : 0;
}

int Play(const void* target) {
  TweenEngine* engine = Existing();
  return engine ? engine->Play(target) : 0;
}

int KillAll(bool complete) {
  TweenEngine* engine = Existing();
  return engine ? engine->KillAll(complete) : 0;
}

bool IsTweening(const void* target, bool alsoPlaying) {
  TweenEngine* engine = Existing();
  return engine && engine->IsTweening(target, alsoPlaying);
}

std::size_t TotalActiveTweens() {
  TweenEngine* engine = Existing();
  return engine ? engine->ActiveCount() : 0;
}

std::size_t TotalPlayingTweens() {
  TweenEngine* engine = Existing();
  return engine ? engine->PlayingCount() : 0;
}

}  // namespace makiru::Tweens
