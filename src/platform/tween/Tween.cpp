/*
 * Turns calls on a small handle into reads and writes of the tween's record, which lives in the
 * engine's slot table. Each call looks the record up afresh by slot and generation, so a stale
 * handle yields zeros or does nothing. Plain settings go straight into the record. Calls that
 * complete, kill or restart the tween go to the engine, which may run callbacks; those a nested
 * tween must refuse first pass through TopLevelState.
 */
#include "platform/tween/Tween.h"

#include <limits>
#include <string>

#include "platform/Console.h"
#include "platform/GameObject.h"
#include "platform/tween/TweenState.h"

namespace makiru {

std::weak_ptr<const bool> LifetimeOf(const Transform& transform) {
  return transform.GetGameObject().LifetimeToken();
}

// The engine resets its anchor first thing in its destructor, so the lock fails from then on and
// the raw pointer is never read.
TweenEngine* Tween::Owner() const {
  const auto engine = _engine.lock();
  return engine ? *engine : nullptr;
}

// Use the pointer at once and don't keep it: a kill bumps the slot's generation, and the record is
// later rebuilt in place for another tween.
TweenState* Tween::State() const {
  TweenEngine* engine = Owner();
  return engine ? engine->Find(_index, _generation) : nullptr;
}

TweenState* Tween::TopLevelState(const char* operation) const {
  TweenState* state = State();
  if (state && state->Nested()) {
    Console::Error(std::string("Tween::") + operation +
                   ": the tween is inside a sequence, which drives it; call it on the sequence");
    return nullptr;
  }
  return state;
}

// Compares names, not liveness: copies of a killed tween's handle stay equal, and so do two
// default handles.
bool Tween::operator==(const Tween& other) const {
  return _index == other._index && _generation == other._generation && Owner() == other.Owner();
}

bool Tween::IsPlaying() const {
  const TweenState* state = State();
  if (!state) return false;
  // Pausing a nested tween is refused, so the outermost sequence's flag decides for everything
  // inside it.
  const TweenState& root = state->Root();
  return root.playing && !state->complete && !root.complete;
}

bool Tween::IsComplete() const {
  const TweenState* state = State();
  // A tween that completed and was auto-killed reads false, as its record can no longer be found.
  return state && state->complete;
}

bool Tween::IsNested() const {
  const TweenState* state = State();
  return state && state->Nested();
}

float Tween::Elapsed(bool includeLoops) const {
  const TweenState* state = State();
  if (!state) return 0;
  if (includeLoops || state->duration <= 0) return static_cast<float>(state->position);
  // The subtraction below would read 0 at the end: three loops of 2 seconds, all counted, give 6 -
  // 3 * 2. While running, position 5 with two loops done gives 1.
  if (state->complete) return static_cast<float>(state->duration);
  return static_cast<float>(state->position - state->completedLoops * state->duration);
}

float Tween::Duration(bool includeLoops) const {
  const TweenState* state = State();
  if (!state) return 0;
  return static_cast<float>(includeLoops ? state->TotalDuration() : state->duration);
}

float Tween::Delay() const {
  const TweenState* state = State();
  return state ? static_cast<float>(state->delay) : 0;
}

int Tween::Loops() const {
  const TweenState* state = State();
  return state ? state->loops : 0;
}

int Tween::CompletedLoops() const {
  const TweenState* state = State();
  return state ? state->completedLoops : 0;
}

const void* Tween::Target() const {
  const TweenState* state = State();
  return state ? state->target : nullptr;
}

// Overshoot and period keep whatever an earlier call gave them.
Tween& Tween::SetEase(Ease ease) {
  if (TweenState* state = State()) state->ease = ease;
  return *this;
}

Tween& Tween::SetEase(Ease ease, float overshoot) {
  if (TweenState* state = State()) {
    state->ease = ease;
    state->overshoot = overshoot;
  }
  return *this;
}

Tween& Tween::SetEase(Ease ease, float overshoot, float period) {
  if (TweenState* state = State()) {
    state->ease = ease;
    state->overshoot = overshoot;
    state->period = period;
  }
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (TweenState* state = TopLevelState("SetDelay")) state->delay = std::max(0.0f, seconds);
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (TweenState* state = TopLevelState("SetLoops")) {
    // The engine tests for endless loops with loops < 0; -5 is stored as -1, and 0 as 1.
    state->loops = loops < 0 ? -1 : std::max(1, loops);
    state->loopType = type;
  }
  return *this;
}

Tween& Tween::SetUpdate(bool ignoreTimeScale) {
  if (TweenState* state = State()) state->ignoreTimeScale = ignoreTimeScale;
  return *this;
}

Tween& Tween::SetUpdate(TweenUpdatePhase phase, bool ignoreTimeScale) {
  if (TweenState* state = State()) {
    state->phase = phase;
    state->ignoreTimeScale = ignoreTimeScale;
    // Owner() cannot be null here, since State() has just found the record through it.
    if (phase == TweenUpdatePhase::Late) Owner()->_lateTweens = true;
  }
  return *this;
}

Tween& Tween::SetSnapping(bool snapping) {
  if (TweenState* state = State()) state->snapping = snapping;
  return *this;
}

Tween& Tween::SetRelative(bool relative) {
  if (TweenState* state = State()) state->relative = relative;
  return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
  if (TweenState* state = State()) state->autoKill = autoKill;
  return *this;
}

Tween& Tween::SetTargetIdentity(const void* target, std::weak_ptr<const bool> lifetime,
                                bool hasLifetime) {
  if (TweenState* state = State()) {
    state->target = target;
    state->targetLifetime = std::move(lifetime);
    // An empty weak_ptr counts as expired, so without this flag a tween with a plain target would
    // be taken for one whose target is gone.
    state->hasTargetLifetime = hasLifetime;
  }
  return *this;
}

Tween& Tween::SetLink(const Object& owner) {
  if (TweenState* state = State()) {
    state->linkLifetime = owner.LifetimeToken();
    state->hasLinkLifetime = true;
  }
  return *this;
}

Tween& Tween::From() {
  TweenState* state = State();
  if (!state) return *this;
  // SetRelative must come before From, because the flag is handed over here. Sequences and delayed
  // calls hold no value and end in the error.
  if (state->started || !state->value || !state->value->StartFromEnd(state->relative))
    Console::Error("Tween::From: only a value tween that has not started can play from its end");
  return *this;
}

Tween& Tween::FromValue(const void* value, const std::type_info& type) {
  TweenState* state = State();
  if (!state) return *this;
  if (state->started || !state->value || !state->value->StartFrom(value, type))
    Console::Error(std::string("Tween::From: the start value (") + type.name() +
                   ") does not fit this tween, or it has already started");
  return *this;
}

Tween& Tween::OnStart(std::function<void()> callback) {
  if (TweenState* state = State()) state->onStart.Set(std::move(callback));
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
  if (TweenState* state = State()) {
    // Passing an empty callback leaves the flag raised, which is harmless to Invoke, as it skips
    // an empty slot.
    if (callback) state->hasUpdateCallback = true;
    state->onUpdate.Set(std::move(callback));
  }
  return *this;
}

Tween& Tween::OnStepComplete(std::function<void()> callback) {
  if (TweenState* state = State()) state->onStepComplete.Set(std::move(callback));
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  if (TweenState* state = State()) state->onComplete.Set(std::move(callback));
  return *this;
}

Tween& Tween::OnKill(std::function<void()> callback) {
  if (TweenState* state = State()) state->onKill.Set(std::move(callback));
  return *this;
}

void Tween::Kill(bool complete) {
  TweenState* state = TopLevelState("Kill");
  if (!state) return;
  // An endless tween has no end to jump to, so it is killed where it is, without completion
  // callbacks.
  if (complete)
    Owner()->CompleteState(*state, true);
  else
    Owner()->KillState(*state, true);
}

void Tween::Complete() {
  if (TweenState* state = TopLevelState("Complete")) Owner()->CompleteState(*state, false);
}

void Tween::Pause() {
  if (TweenState* state = TopLevelState("Pause")) state->playing = false;
}

void Tween::Play() {
  // A completed tween kept by SetAutoKill(false) stays at its end; only Restart clears its
  // complete flag.
  if (TweenState* state = TopLevelState("Play"); state && !state->complete) state->playing = true;
}

void Tween::TogglePause() {
  if (TweenState* state = TopLevelState("TogglePause"); state && !state->complete)
    state->playing = !state->playing;
}

void Tween::Restart() {
  if (TweenState* state = TopLevelState("Restart")) Owner()->Restart(*state);
}

}  // namespace makiru
