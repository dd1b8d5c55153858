/*
 * Shows the current income as text and counts to each new value. Start writes the first amount
 * directly; later economy events start a tween that feeds its values through Show, which records
 * the amount on screen as well as writing it.
 */
#include "game_ui/IncomeTextElement.h"

#include <array>
#include <charconv>

#include "game/EconomyController.h"
#include "game_ui/SceneFields.h"
#include "platform/tween/Tweens.h"

namespace makiru {

std::string IncomeTextElement::IncomeText(float income) {
  // Room for the widest float in fixed point (39 digits), sign, point and two decimals.
  std::array<char, 64> digits{};
  const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), income,
                                     std::chars_format::fixed, 2);
  // to_chars adds no terminating zero, so the end comes from written.ptr: 1234.5 gives
  // "$1234.50/s".
  return "$" + std::string(digits.data(), written.ptr) + "/s";
}

void IncomeTextElement::Configure(const Json& fields) {
  _textPath = fields.value("text", _textPath);
}

void IncomeTextElement::Awake() {
  _text = ComponentAt<Text>(*this, _textPath, "text");
}

void IncomeTextElement::Start() {
  _subscriptions += EconomyController::ValuesUpdated.Add(
      EventHandler<>::Bind<&IncomeTextElement::OnEconomyUpdate>(this));
  Show(EconomyController::GetCurrentIncome());
}

void IncomeTextElement::OnDisable() {
  // Passing true finishes the count, whereas OnDestroy drops it where it stands.
  _tween.Kill(true);
}

void IncomeTextElement::OnDestroy() {
  _tween.Kill();
  _subscriptions.Clear();
}

void IncomeTextElement::OnEconomyUpdate() {
  _tween.Kill();
  // The getter reads the amount last shown, so an interrupted count continues without a jump.
  _tween = Tweens::To<float>([this] { return _currentIncome; }, [this](float v) { Show(v); },
                             EconomyController::GetCurrentIncome(), CountDuration)
               .SetTarget(this);
}

void IncomeTextElement::Show(float income) {
  _currentIncome = income;
  if (_text) _text->SetText(IncomeText(income));
}

}  // namespace makiru
