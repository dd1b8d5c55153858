#pragma once
// The tween engine: owns every running tween, sequence and delayed call and moves them on
// when the frame loop tells it to.
//
// The Engine owns one (engine.Tweens()) and calls Update twice a frame: with the normal
// phase after the routines, with the late phase after LateUpdate. Each call advances the
// tweens of that phase by the frame's scaled seconds, or by its real seconds for tweens that
// ignore the time scale. Nothing else moves a tween, so runs are deterministic. Game code
// creates tweens through the functions of Tweens.h, which use the current engine.
//
// Tweens advance in the order they were created. A tween created during an update (from a
// callback) first moves in the next update; one created elsewhere in the frame (in Update,
// say) moves in the same frame's tween phase, by that frame's time, which makes its first
// step as long as any other.
//
// Callbacks may create, kill and complete tweens, their own included, at any time: records
// are only released once no tween code is running, and a killed tween's handle is stale at
// once. When the engine goes away its tweens go silently (no OnKill), since the scene they
// point into has been torn down already. Main thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace makiru {

enum class TweenUpdatePhase : std::uint8_t { Normal, Late };

class Tween;
class Sequence;
class TweenCallback;
class TweenValue;
class TweenValueStorage;
struct TweenState;

class TweenEngine {
 public:
  TweenEngine();
  ~TweenEngine();
  TweenEngine(const TweenEngine&) = delete;
  TweenEngine& operator=(const TweenEngine&) = delete;

  void Update(TweenUpdatePhase phase, double scaledDelta, double realDelta);

  // A tween of `value` over `duration` seconds; see Tweens.h for the typed front ends.
  Tween Create(std::unique_ptr<TweenValue> value, float duration);
  // A tween without a value yet, over `duration` seconds, and the storage in its record
  // where the value is then built in place (Tweens::Emplace does both).
  Tween CreateEmpty(float duration);
  TweenValueStorage& ValueStorage(const Tween& tween);
  // Runs `callback` after `delay` seconds (real seconds with ignoreTimeScale).
  Tween CreateDelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale);
  Sequence CreateSequence();

  // The operations on every tween of a target (sequences holding one included); each
  // returns how many top-level tweens it affected.
  int Kill(const void* target, bool complete = false);
  int Complete(const void* target);
  int Pause(const void* target);
  int Play(const void* target);
  int KillAll(bool complete = false);
  // Whether the target has a live tween (one that is also playing, with alsoPlaying).
  bool IsTweening(const void* target, bool alsoPlaying = false) const;

  // Live top-level tweens and sequences; of those, the ones playing.
  std::size_t ActiveCount() const;
  std::size_t PlayingCount() const;

 private:
  friend class Tween;
  friend class Sequence;
  class Scope;
  class Move;
  class Picked;

  // Records live in fixed chunks of slots, so they sit side by side in memory, never move
  // while a callback runs inside one, and are reused in place instead of freed.
  struct Slot;
  static constexpr std::uint32_t kChunkSlots = 256;
  Slot& SlotAt(std::uint32_t index) const;

  TweenState* Find(std::uint32_t index, std::uint32_t generation) const;
  TweenState& Allocate();
  Tween HandleOf(const TweenState& state) const;

  // The common move of a running tween, done in one pass over its first cache line and its
  // value: a plain tween past its delay and its start, without an update callback, staying
  // in the loop it is in. It makes exactly the move Advance would make (the same numbers, the
  // same write) and returns true; for any other move it does nothing and returns false.
  bool Step(TweenState& state, double seconds);
  void Advance(TweenState& state, double seconds);
  bool Goto(TweenState& state, double position);
  bool GotoTweener(TweenState& state, double position);
  bool GotoSequence(TweenState& state, double position);
  bool PlayItems(TweenState& sequence, double to, bool runCallbacks, const Move& move);
  bool RestartLoop(TweenState& sequence, const Move& move);
  bool Rewind(TweenState& state);
  bool ApplyValue(TweenState& state, int loop, double inLoop);
  double TimelineAt(const TweenState& sequence, int loop, double inLoop) const;
  bool Invoke(TweenState& state, TweenCallback& callback, const Move& move);

  void CompleteState(TweenState& state, bool killAfter);
  void KillState(TweenState& state, bool notify);
  void Restart(TweenState& state);
  void Fail(TweenState& state, const char* what);
  bool TargetGone(const TweenState& state) const;
  bool Targets(const TweenState& state, const void* target) const;
  bool TopLevelOf(const TweenState& state, const void* target) const;
  void Compact();

  std::shared_ptr<TweenEngine* const> _anchor;
  std::vector<std::unique_ptr<Slot[]>> _chunks;
  std::uint32_t _slotCount = 0;
  std::vector<std::uint32_t> _free;
  std::vector<TweenState*> _active;       // top-level tweens in creation order
  std::vector<std::uint32_t> _killed;     // slots to release once no tween code runs
  std::vector<std::uint32_t> _releasing;  // the slots being released, kept for its capacity
  // Slot and generation of the tweens picked by the operations running now (see Picked).
  std::vector<std::pair<std::uint32_t, std::uint32_t>> _picked;
  int _depth = 0;
  bool _dirty = false;
  bool _tearingDown = false;
  bool _lateTweens = false;  // some tween has ever been set to the late phase
};

}  // namespace makiru
