#include "platform/tween/Tweens.h"

#include "platform/Engine.h"

namespace makiru::Tweens {
namespace {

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
  return To<float>([getter] { return getter().a; },
                   [getter, setter](float alpha) {
                     Color color = getter();
                     color.a = alpha;
                     setter(color);
                   },
                   endAlpha, duration);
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
