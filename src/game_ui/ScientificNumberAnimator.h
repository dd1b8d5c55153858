#pragma once
// Counts a text element from one scientific number to another, frame by frame.
//
//   ScientificNumberAnimator money(*moneyText, PlayerData::Money());   // writes "1.25m"
//   money.UpdateValue(newAmount, 0.5f, [] { ... });                    // counts over 0.5 s
//
// The text shows the value through the formatter, Extensions::Beautify(value, 2) unless one is
// given. UpdateValue stops a running count and starts a routine hosted by the text element:
// each frame it takes the frame's scaled time off the remaining time and adds the matching
// share of the difference to the value; once the time is up the value becomes exactly `to`,
// the text is written, UpdateComplete is raised and then onComplete (may be empty) is called.
// The first share is added at once, in the frame of the call; a time of 0 or less lands on
// `to` at once.
//
// Lifetime: a plain object owned by whoever shows the number; it must not outlive its text
// element's use. Destroying the animator stops its count; so do destroying or deactivating
// the text element's object (the count then stays where it was, without callbacks). Dispose
// only raises UpdateComplete. Not copyable: the running count refers to this object.

#include <functional>

#include "numbers/ScientificFloat.h"
#include "numbers/ScientificFloatFormatter.h"
#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/RoutineScheduler.h"
#include "platform/ui/Text.h"

namespace makiru {

class ScientificNumberAnimator {
 public:
  static std::string DefaultFormatter(const ScientificFloat& value);

  ScientificNumberAnimator(Text& text, const ScientificFloat& startValue,
                           ScientificFloatFormatter formatter = {});
  ~ScientificNumberAnimator();
  ScientificNumberAnimator(const ScientificNumberAnimator&) = delete;
  ScientificNumberAnimator& operator=(const ScientificNumberAnimator&) = delete;

  void SetFormat(ScientificFloatFormatter formatter);
  void UpdateValue(const ScientificFloat& to, float timer, std::function<void()> onComplete = {});
  void Dispose();

  const ScientificFloat& Value() const { return _value; }
  bool Animating() const { return _routine.Running(); }

  Event<> UpdateComplete;

 private:
  Routine CountRoutine(ScientificFloat to, ScientificFloat difference, float timer,
                       std::function<void()> onComplete);
  void Stop();
  void Write();

  Ref<Text> _text;
  ScientificFloat _value;
  ScientificFloatFormatter _formatter;
  RoutineHandle _routine;
};

}  // namespace makiru
