#pragma once
// A sequence: tweens and callbacks laid out on one timeline and played as one tween.
//
//   Sequence pulse = Tweens::Sequence();
//   pulse.Append(Tweens::Scale(hand, 0.9f, 0.9f).SetEase(Ease::Linear))
//        .Append(Tweens::Scale(point, 1.5f, 0.9f).SetEase(Ease::Linear))
//        .Append(Tweens::Scale(hand, 1.0f, 0.6f).SetDelay(0.5f))
//        .Join(Tweens::Scale(point, 1.0f, 0.6f).SetDelay(0.5f))
//        .AppendCallback([] { ... });
//   pulse.SetLoops(-1);
//
// Append places a tween at the current end of the timeline, Join at the place of the tween
// added last (before that tween's own delay), Insert at a given time. A nested tween's delay
// shifts it on the timeline and its loops lengthen it (endless loops count as one there).
// A nested tween reads its start value when the timeline first reaches it, and runs its own
// callbacks (start, update, step complete, complete) as the sequence plays it.
//
// The timeline is built before the sequence first updates; afterwards adding is refused with
// a console error, as is adding a tween that is already nested, already running, or the
// sequence itself. A stale handle is ignored. The sequence itself is a Tween: its ease
// (linear unless set) bends the whole timeline, its loops replay it (a restart puts every
// nested tween back to its start value; yoyo plays the timeline backwards), and killing it
// kills everything in it. Tweens::Kill(target) kills a sequence that holds a tween of the
// target.

#include <functional>

#include "platform/tween/Tween.h"

namespace makiru {

class Sequence : public Tween {
 public:
  Sequence() = default;

  Sequence& Append(const Tween& tween);
  Sequence& Join(const Tween& tween);
  Sequence& Insert(float atSeconds, const Tween& tween);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(float atSeconds, std::function<void()> callback);

 private:
  friend class TweenEngine;
  explicit Sequence(Tween tween) : Tween(std::move(tween)) {}
  TweenState* Editable(const char* operation) const;
  Sequence& Place(double at, const Tween& tween, const char* operation);
  Sequence& PlaceCallback(double at, std::function<void()> callback, const char* operation);
};

}  // namespace makiru
