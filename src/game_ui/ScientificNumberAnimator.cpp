/*
 * Drives a text from one scientific number to another with a routine that changes _value and
 * writes it out each frame. UpdateValue replaces the running routine, and the destructor stops it
 * because the routine works on this object's members.
 */
#include "game_ui/ScientificNumberAnimator.h"

#include "numbers/ScientificExtensions.h"
#include "platform/Engine.h"

namespace makiru {

std::string ScientificNumberAnimator::DefaultFormatter(const ScientificFloat& value) {
  return Extensions::Beautify(value, 2);
}

ScientificNumberAnimator::ScientificNumberAnimator(Text& text, const ScientificFloat& startValue,
                                                   ScientificFloatFormatter formatter)
    : _text(text),
      _value(startValue),
      _formatter(formatter ? std::move(formatter) : ScientificFloatFormatter(&DefaultFormatter)) {
  Write();
}

ScientificNumberAnimator::~ScientificNumberAnimator() {
  Stop();
}

void ScientificNumberAnimator::SetFormat(ScientificFloatFormatter formatter) {
  // An empty formatter falls back to the default, so Write can call _formatter unchecked.
  _formatter = formatter ? std::move(formatter) : ScientificFloatFormatter(&DefaultFormatter);
  Write();
}

void ScientificNumberAnimator::UpdateValue(const ScientificFloat& to, float timer,
                                           std::function<void()> onComplete) {
  // Measured from the value shown now: a count from 100 to 200 that is redirected to 50 at 150
  // continues with a difference of -100.
  const ScientificFloat difference = to - _value;
  Stop();
  Text* text = _text.Get();
  // Without a text no count starts, the value stays and onComplete is not called.
  if (!text) return;
  _routine = text->GetEngine().Routines().Start(
      CountRoutine(to, difference, timer, std::move(onComplete)), text);
}

// The parameters are taken by value because the coroutine outlives the call that passed them.
Routine ScientificNumberAnimator::CountRoutine(ScientificFloat to, ScientificFloat difference,
                                               float timer, std::function<void()> onComplete) {
  const float total = timer;
  float remaining = timer;
  while (remaining > 0) {
    const float frame = Engine::Current().Time().DeltaTime();
    remaining -= frame;
    // With a difference of 100 over 0.5 s and frames of 0.2 s, three shares of 40 add up to 120;
    // the assignment after the loop brings the value to the target.
    _value = _value + difference * ScientificFloat(frame / total);
    Write();
    co_yield Wait::NextFrame();
  }
  _value.SetPrefix(to.Prefix());
  _value.SetPower(to.Power());
  Write();
  UpdateComplete.Raise();
  if (onComplete) onComplete();
}

void ScientificNumberAnimator::Dispose() {
  UpdateComplete.Raise();
}

void ScientificNumberAnimator::Stop() {
  // The animator may be destroyed when no engine is current; there is then no scheduler to ask.
  if (!_routine.Running() || !Engine::HasCurrent()) return;
  Engine::Current().Routines().Stop(_routine);
  _routine = {};
}

void ScientificNumberAnimator::Write() {
  if (Text* text = _text.Get()) text->SetText(_formatter(_value));
}

}  // namespace makiru
