/*
 * Builds a sequence's timeline as a list of items sorted by start time, plus a running duration.
 * Each public call works out a time and passes it to Place or PlaceCallback, which ask Editable
 * for the state, clamp the time to zero or later, lengthen the duration when needed and insert the
 * item. `duration` is where the next append goes, and `lastTweenStart` is where the next join
 * goes. Calls return the sequence even when refused, so a chain carries on past an error.
 */
#include "platform/tween/Sequence.h"

#include <algorithm>
#include <string>

#include "platform/Console.h"
#include "platform/tween/TweenState.h"

namespace makiru {
namespace {

void Refuse(const char* operation, const char* why) {
  Console::Error(std::string("Sequence::") + operation + ": " + why);
}

// Keeps the timeline sorted by start time; equal starts stay in the order they came.
void InsertItem(TweenState& sequence, SequenceItem item) {
  // upper_bound lands after all equal starts, where lower_bound would put a newcomer in front of
  // them and reverse their order.
  const auto at =
      std::upper_bound(sequence.items.begin(), sequence.items.end(), item.start,
                       [](double start, const SequenceItem& other) { return start < other.start; });
  sequence.items.insert(at, std::move(item));
}

}  // namespace

// The gate for every change to the timeline. A stale handle gives null without a message, while a
// started or nested sequence also logs an error, so callers simply return on null.
TweenState* Sequence::Editable(const char* operation) const {
  TweenState* state = State();
  if (!state) return nullptr;
  if (state->started) {
    Refuse(operation, "the sequence has already started; build it before its first update");
    return nullptr;
  }
  if (state->Nested()) {
    // Its length is already part of the outer timeline.
    Refuse(operation, "the sequence is inside another one; build it before adding it");
    return nullptr;
  }
  return state;
}

Sequence& Sequence::Place(double at, const Tween& tween, const char* operation) {
  TweenState* sequence = Editable(operation);
  TweenState* child = tween.State();
  // All refusals come before the first write, so a refused tween keeps its delay, loops and parent
  // as they were.
  if (!sequence || !child) return *this;
  if (child->Nested()) {
    Refuse(operation, "the tween is already inside a sequence");
    return *this;
  }
  if (child->started) {
    Refuse(operation, "the tween is already running; add it before its first update");
    return *this;
  }
  for (TweenState* s = sequence; s; s = s->parent) {
    if (s == child) {
      Refuse(operation, "a sequence cannot contain itself");
      return *this;
    }
  }
  if (child->loops < 0) {
    Console::Warning(std::string("Sequence::") + operation +
                     ": a tween that loops for ever plays once inside a sequence");
    // Must happen before TotalDuration is read below, so that the timeline is lengthened by a
    // single play.
    child->loops = 1;
  }
  at = std::max(0.0, at);
  // Recorded without the child's delay, so a joined tween applies its own delay from the same
  // point. If the sequence is 2 s long, appending a 1 s tween with a 0.5 s delay sets this to 2,
  // starts the tween at 2.5 and makes the duration 3.5. A following Join is placed at 2.
  sequence->lastTweenStart = at;
  const double start = at + child->delay;
  // The delay now lives in the item's start; leaving it on the child would count it twice.
  child->delay = 0;
  child->delayElapsed = 0;
  child->parent = sequence;
  sequence->duration = std::max(sequence->duration, start + child->TotalDuration());
  SequenceItem item;
  item.start = start;
  item.tween = child;
  InsertItem(*sequence, std::move(item));
  Owner()->_dirty = true;  // the child leaves the engine's top-level list
  return *this;
}

// For a stale handle the 0 is never used: Place finds no state and returns. Join and
// AppendCallback rely on the same.
Sequence& Sequence::Append(const Tween& tween) {
  const TweenState* state = State();
  return Place(state ? state->duration : 0, tween, "Append");
}

// Intervals and callbacks leave `lastTweenStart` alone, so a join after them still goes beside the
// last tween. Insert does move it: a join after an insert at 3 s also goes to 3 s.
Sequence& Sequence::Join(const Tween& tween) {
  const TweenState* state = State();
  return Place(state ? state->lastTweenStart : 0, tween, "Join");
}

Sequence& Sequence::Insert(float atSeconds, const Tween& tween) {
  return Place(atSeconds, tween, "Insert");
}

Sequence& Sequence::AppendInterval(float seconds) {
  // An interval is no item, only extra length, so one at the very end remains as a pause. Negative
  // seconds add nothing.
  if (TweenState* state = Editable("AppendInterval")) state->duration += std::max(0.0f, seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  const TweenState* state = State();
  return PlaceCallback(state ? state->duration : 0, std::move(callback), "AppendCallback");
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
  return PlaceCallback(atSeconds, std::move(callback), "InsertCallback");
}

Sequence& Sequence::PlaceCallback(double at, std::function<void()> callback,
                                  const char* operation) {
  TweenState* state = Editable(operation);
  if (!state) return *this;
  SequenceItem item;
  item.start = std::max(0.0, at);
  item.callback.Set(std::move(callback));
  // A callback beyond the current end stretches the timeline to reach it, and the next append then
  // starts from there.
  state->duration = std::max(state->duration, item.start);
  InsertItem(*state, std::move(item));
  return *this;
}

}  // namespace makiru
