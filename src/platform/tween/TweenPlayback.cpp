// How tweens move: the frame's walk over the running ones, and how a tween gets to a point
// of its timeline (loops, values, callbacks, and the children of sequences).
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/tween/TweenEngine.h"
#include "platform/tween/TweenState.h"

namespace makiru {

// One move of one tween. Callbacks run in the middle of a move; afterwards the move goes on
// only if nobody has killed the tween or moved it (or its outermost sequence) elsewhere.
class TweenEngine::Move {
 public:
  explicit Move(TweenState& state)
      : _state(state),
        _root(state.Root()),
        _version(++state.version),
        _rootVersion(_root.version) {}

  bool Broken() const {
    return _state.killed || _root.killed || _state.version != _version ||
           _root.version != _rootVersion;
  }

 private:
  TweenState& _state;
  TweenState& _root;
  std::uint32_t _version;
  std::uint32_t _rootVersion;
};

namespace {

struct LoopPoint {
  int loop = 0;        // the loop the position falls in
  double inLoop = 0;   // seconds into it
  int completed = 0;   // loops completed at the position
  bool atEnd = false;  // the position is the end of the last loop
};

int ClampedLoop(double loops) {
  return loops >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() - 1
                                                  : static_cast<int>(loops);
}

// Where `position` falls. A tween of no length that loops for ever completes one loop per
// move, so an endless loop of nothing cannot stall the frame.
LoopPoint Locate(const TweenState& state, double& position) {
  LoopPoint point;
  const bool finite = state.loops >= 0;
  if (state.duration <= 0) {
    position = 0;
    point.atEnd = finite;
    point.loop = finite ? std::max(0, state.loops - 1) : state.completedLoops;
    point.completed = finite ? state.loops : state.completedLoops + 1;
    return point;
  }
  if (finite && position + TimeSlack(state.TotalDuration()) >= state.TotalDuration()) {
    position = state.TotalDuration();
    point.atEnd = true;
    point.loop = state.loops - 1;
    point.inLoop = state.duration;
    point.completed = state.loops;
    return point;
  }
  point.loop = ClampedLoop(std::floor((position + TimeSlack(state.duration)) / state.duration));
  point.inLoop = std::clamp(position - point.loop * state.duration, 0.0, state.duration);
  point.completed = point.loop;
  return point;
}

bool Backwards(const TweenState& state, int loop) {
  return state.loopType == LoopType::Yoyo && loop % 2 == 1;
}

}  // namespace

bool TweenEngine::Invoke(TweenState& state, TweenCallback& callback, const Move& move) {
  if (!callback) return !move.Broken();
  try {
    callback.Invoke();
  } catch (const std::exception& error) {
    Fail(state, error.what());
    return false;
  } catch (...) {
    Fail(state, "unknown exception");
    return false;
  }
  return !move.Broken();
}

bool TweenEngine::Goto(TweenState& state, double position) {
  if (!state.Nested() && TargetGone(state)) {
    KillState(state, false);
    return false;
  }
  if (position < 0) position = 0;
  return state.kind == TweenKind::Sequence ? GotoSequence(state, position)
                                           : GotoTweener(state, position);
}

inline bool TweenEngine::ApplyValue(TweenState& state, int loop, double inLoop) {
  if (!state.value) return true;
  double t = state.duration > 0 ? inLoop / state.duration : 1.0;
  if (Backwards(state, loop)) t = 1 - t;
  // The shape sits further on in the record than a move otherwise reads.
  const float eased = EaseIsShaped(state.ease) ? EvaluateEase(state.ease, static_cast<float>(t),
                                                              state.overshoot, state.period)
                                               : EvaluateEase(state.ease, static_cast<float>(t));
  const int increment = state.loopType == LoopType::Incremental ? loop : 0;
  try {
    state.value->Apply(eased, increment, state.snapping);
  } catch (const std::exception& error) {
    Fail(state, error.what());
    return false;
  } catch (...) {
    Fail(state, "unknown exception");
    return false;
  }
  return true;
}

inline bool TweenEngine::Step(TweenState& state, double seconds) {
  if (state.kind != TweenKind::Tweener || !state.started || state.hasUpdateCallback ||
      !state.value || state.delayElapsed < state.delay || state.duration <= 0)
    return false;
  if ((state.hasTargetLifetime || state.hasLinkLifetime) && TargetGone(state)) return false;
  if (seconds < 0) seconds = 0;
  double position = state.position + seconds;
  if (position < 0) position = 0;
  // Where Locate puts the position, for a move that stays inside the current loop.
  const double total = state.TotalDuration();
  if (state.loops >= 0 && position + TimeSlack(total) >= total) return false;
  int loop = 0;
  double inLoop = position;  // within the one loop there is, short of its end
  if (state.loops != 1) {
    loop = ClampedLoop(std::floor((position + TimeSlack(state.duration)) / state.duration));
    inLoop = std::clamp(position - loop * state.duration, 0.0, state.duration);
  }
  if (loop != state.completedLoops) return false;
  ++state.version;  // a move, as far as a callback watching for one can tell
  state.position = position;
  ApplyValue(state, loop, inLoop);  // a failure has stopped the tween, which is all there is
  return true;
}

void TweenEngine::Update(TweenUpdatePhase phase, double scaledDelta, double realDelta) {
  if (_tearingDown) return;
  if (phase == TweenUpdatePhase::Late && !_lateTweens) return;  // spares a walk per frame
  Scope scope(*this);
  // Tweens created by callbacks during this walk are appended and wait for the next one.
  const std::size_t count = _active.size();
  for (std::size_t i = 0; i < count; ++i) {
    TweenState& state = *_active[i];
    if (!state.Moves(phase)) continue;
    const double seconds = state.ignoreTimeScale ? realDelta : scaledDelta;
    if (!Step(state, seconds)) Advance(state, seconds);
  }
}

bool TweenEngine::GotoTweener(TweenState& state, double position) {
  const Move move(state);
  if (!state.started) {
    state.started = true;
    if (state.value) {
      try {
        state.value->Startup(state.relative);
      } catch (const std::exception& error) {
        Fail(state, error.what());
        return false;
      }
    }
    if (!Invoke(state, state.onStart, move)) return false;
  }
  const LoopPoint point = Locate(state, position);
  const int previous = state.completedLoops;
  state.position = position;
  state.completedLoops = point.completed;
  if (!ApplyValue(state, point.loop, point.inLoop) || move.Broken()) return false;
  if (!Invoke(state, state.onUpdate, move)) return false;
  for (int k = previous; k < point.completed; ++k)
    if (!Invoke(state, state.onStepComplete, move)) return false;
  if (!point.atEnd) {
    state.complete = false;
    return true;
  }
  if (state.complete) return true;
  state.complete = true;
  return Invoke(state, state.onComplete, move);
}

double TweenEngine::TimelineAt(const TweenState& sequence, int loop, double inLoop) const {
  if (sequence.duration <= 0) return 0;
  const bool backwards = Backwards(sequence, loop);
  // Kept in double when straight, so children start exactly where the timeline says.
  if (sequence.ease == Ease::Linear) return backwards ? sequence.duration - inLoop : inLoop;
  double t = inLoop / sequence.duration;
  if (backwards) t = 1 - t;
  return sequence.duration *
         EvaluateEase(sequence.ease, static_cast<float>(t), sequence.overshoot, sequence.period);
}

bool TweenEngine::GotoSequence(TweenState& state, double position) {
  const Move move(state);
  if (!state.started) {
    state.started = true;
    state.timeline = -1;
    if (!Invoke(state, state.onStart, move)) return false;
  }
  const LoopPoint point = Locate(state, position);
  if (state.duration <= 0 && state.loops < 0) {
    // Nothing but instants, for ever: one pass per move.
    if (!PlayItems(state, 0, true, move)) return false;
    state.completedLoops = point.completed;
    if (!Invoke(state, state.onUpdate, move) || !Invoke(state, state.onStepComplete, move))
      return false;
    return RestartLoop(state, move);
  }
  // The loop the children are in now; a completed sequence rests at the end of its last.
  int current = state.complete ? std::max(0, state.loops - 1) : state.completedLoops;

  // Forwards across loop ends: finish the loop, then start the next one.
  while (current < point.loop) {
    if (!PlayItems(state, TimelineAt(state, current, state.duration), true, move)) return false;
    state.completedLoops = current + 1;
    if (!Invoke(state, state.onStepComplete, move)) return false;
    ++current;
    if (state.loopType != LoopType::Yoyo && !RestartLoop(state, move)) return false;
  }
  // Backwards across loop starts, when an outer yoyo plays this sequence in reverse.
  while (current > point.loop) {
    if (!PlayItems(state, TimelineAt(state, current, 0), true, move)) return false;
    --current;
    state.completedLoops = current;
    if (state.loopType != LoopType::Yoyo &&
        !PlayItems(state, TimelineAt(state, current, state.duration), false, move))
      return false;
  }
  if (!PlayItems(state, TimelineAt(state, point.loop, point.inLoop), true, move)) return false;
  state.position = position;
  state.completedLoops = point.completed;
  if (!Invoke(state, state.onUpdate, move)) return false;
  if (!point.atEnd) {
    state.complete = false;
    return true;
  }
  if (state.complete) return true;
  state.complete = true;
  if (!Invoke(state, state.onStepComplete, move)) return false;
  return Invoke(state, state.onComplete, move);
}

bool TweenEngine::RestartLoop(TweenState& sequence, const Move& move) {
  // Every child goes back to its start without the timeline's callbacks firing on the way;
  // the callbacks at time zero fire again as the new loop begins, and children of no length
  // complete again.
  if (!PlayItems(sequence, 0, false, move)) return false;
  for (SequenceItem& item : sequence.items)
    if (item.tween) item.tween->complete = false;
  sequence.timeline = -1;
  return true;
}

bool TweenEngine::Rewind(TweenState& state) {
  if (state.kind != TweenKind::Sequence) return Goto(state, 0);
  if (TargetGone(state)) {
    KillState(state, false);
    return false;
  }
  const Move move(state);
  state.position = 0;
  state.completedLoops = 0;
  state.complete = false;
  return RestartLoop(state, move);
}

bool TweenEngine::PlayItems(TweenState& sequence, double to, bool runCallbacks, const Move& move) {
  const double from = sequence.timeline;
  if (to == from) return true;
  const bool forwards = to > from;
  const std::size_t count = sequence.items.size();
  for (std::size_t n = 0; n < count; ++n) {
    SequenceItem& item = sequence.items[forwards ? n : count - 1 - n];
    if (item.tween) {
      TweenState& child = *item.tween;
      if (!child.started && to < item.start) continue;  // not reached yet
      const double total = child.TotalDuration();
      const double local = std::clamp(to - item.start, 0.0, total);
      if (child.started && child.position == local && (child.complete || local < total)) continue;
      if (!Goto(child, local) || move.Broken()) return false;
    } else if (runCallbacks) {
      const double at = item.start;
      const bool passed = forwards ? (from < at && at <= to) : (to <= at && at < from);
      if (passed && !Invoke(sequence, item.callback, move)) return false;
    }
  }
  sequence.timeline = to;
  return true;
}

}  // namespace makiru
