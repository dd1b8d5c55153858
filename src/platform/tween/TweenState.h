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

enum class TweenKind : std::uint8_t { Tweener, Sequence };

struct TweenState;

// One entry of a sequence's timeline: a nested tween, or a callback at a point in time.
struct SequenceItem {
  double start = 0;
  TweenState* tween = nullptr;  // owned by the engine's slots, killed with the sequence
  TweenCallback callback;       // when `tween` is null
};

// The first cache line holds everything a running tween's update reads, ending with the
// pointer to its value; the value's own first bytes (its setter and numbers) fill the next
// line, so a frame of a plain tween touches two adjacent lines. What only starts, ends or
// controls a tween (callbacks, target, timeline) comes after.
struct alignas(64) TweenState {
  double duration = 0;  // of one loop
  double position = 0;  // in the whole tween, delay excluded, loops included
  double delay = 0;
  double delayElapsed = 0;
  TweenState* parent = nullptr;  // the sequence this tween is nested in
  std::uint32_t version = 0;     // advances on every move, so a move can tell it was overtaken
  int loops = 1;                 // -1: for ever
  int completedLoops = 0;
  Ease ease = kDefaultEase;
  TweenKind kind : 1 = TweenKind::Tweener;
  LoopType loopType : 2 = LoopType::Restart;
  TweenUpdatePhase phase : 1 = TweenUpdatePhase::Normal;
  bool ignoreTimeScale : 1 = false;
  bool snapping : 1 = false;
  bool relative : 1 = false;
  bool autoKill : 1 = true;
  bool started : 1 = false;
  bool playing : 1 = true;
  bool complete : 1 = false;
  bool killed : 1 = false;
  bool commanded : 1 = false;  // inside Complete or Restart: a callback asking again is ignored
  bool hasTargetLifetime : 1 = false;
  bool hasLinkLifetime : 1 = false;
  // An update callback has been set at some time: such a tween takes the full path of a move.
  bool hasUpdateCallback : 1 = false;

  // Empty for delayed calls and sequences.
  TweenValueStorage value;

  float overshoot = kDefaultEaseOvershoot;
  float period = kDefaultEasePeriod;
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  std::vector<SequenceItem> items;  // sequences only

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

  bool Nested() const { return parent != nullptr; }
  // Whether the update of `phase` moves this top-level tween.
  bool Moves(TweenUpdatePhase updatePhase) const {
    return !killed && parent == nullptr && phase == updatePhase && playing && !complete;
  }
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

// Marks a stretch of tween code. Records are released only when the outermost one ends, so
// a callback never runs inside a record that has been freed under it.
class TweenEngine::Scope {
 public:
  explicit Scope(TweenEngine& engine) : _engine(engine) { ++_engine._depth; }
  ~Scope() {
    if (--_engine._depth == 0 && _engine._dirty) _engine.Compact();
  }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

 private:
  TweenEngine& _engine;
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
