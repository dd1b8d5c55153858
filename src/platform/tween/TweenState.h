#pragma once
// The engine's record of one tween, sequence or delayed call. Internal to the tween engine:
// code outside src/platform/tween reaches it only through a Tween handle.
//
// Records live in the engine's slots and are destroyed only when no tween code is running
// (see TweenEngine), so a callback may kill its own tween and still return safely.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenCallback.h"
#include "platform/tween/TweenEngine.h"
#include "platform/tween/TweenValue.h"
#include "platform/tween/TweenValueStorage.h"

namespace makiru {

enum class TweenKind { Tweener, Sequence };

struct TweenState;

// One entry of a sequence's timeline: a nested tween, or a callback at a point in time.
struct SequenceItem {
  double start = 0;
  TweenState* tween = nullptr;  // owned by the engine's slots, killed with the sequence
  TweenCallback callback;       // when `tween` is null
};

struct TweenState {
  // The fields every update reads come first, so that a frame touches few cache lines.
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  TweenState* parent = nullptr;     // the sequence this tween is nested in
  std::vector<SequenceItem> items;  // sequences only

  double duration = 0;  // of one loop
  double delay = 0;
  double delayElapsed = 0;
  double position = 0;        // in the whole tween, delay excluded, loops included
  std::uint64_t version = 0;  // advances on every move, so a move can tell it was overtaken
  int loops = 1;              // -1: for ever
  int completedLoops = 0;
  TweenKind kind = TweenKind::Tweener;
  LoopType loopType = LoopType::Restart;
  Ease ease = kDefaultEase;
  float overshoot = kDefaultEaseOvershoot;
  float period = kDefaultEasePeriod;
  TweenUpdatePhase phase = TweenUpdatePhase::Normal;
  bool ignoreTimeScale = false;
  bool snapping = false;
  bool relative = false;
  bool autoKill = true;
  bool started = false;
  bool playing = true;
  bool complete = false;
  bool killed = false;
  bool commanded = false;  // inside Complete or Restart: a callback asking again is ignored
  bool hasTargetLifetime = false;
  bool hasLinkLifetime = false;

  TweenCallback onUpdate, onStart, onStepComplete, onComplete, onKill;

  // What the tween belongs to. `target` is an identity only (Tweens::Kill(target) finds
  // the tween by it); the lifetime tokens, when set, stop the tween silently once their
  // object is destroyed.
  const void* target = nullptr;
  std::weak_ptr<const bool> targetLifetime;
  std::weak_ptr<const bool> linkLifetime;

  // Sequences.
  double lastTweenStart = 0;  // where Join places the next tween
  // Where the children were last brought to in the current loop; below zero before a loop
  // that starts afresh, so callbacks at time zero fire.
  double timeline = -1;

  // Empty for delayed calls and sequences. Last, since its inline bytes are large and most
  // of them are only touched through the value's own functions.
  TweenValueStorage value;

  bool Nested() const { return parent != nullptr; }
  double TotalDuration() const;
  TweenState& Root() {
    TweenState* s = this;
    while (s->parent) s = s->parent;
    return *s;
  }
  const TweenState& Root() const { return const_cast<TweenState*>(this)->Root(); }
};

struct TweenEngine::Slot {
  TweenState state;
  std::uint32_t generation = 1;
  bool used = false;
};

// Frame times add up with rounding errors (ten steps of 0.1 s fall short of 1 s) and
// durations arrive as floats (0.1f is a little over 0.1); a point of time this close to the
// end of a span counts as reaching it.
inline double TimeSlack(double span) {
  return std::max(1e-9, span * 1e-6);
}

inline double TweenState::TotalDuration() const {
  return loops < 0 ? std::numeric_limits<double>::infinity() : duration * loops;
}

}  // namespace makiru
