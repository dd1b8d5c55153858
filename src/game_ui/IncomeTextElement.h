#pragma once
// The income per second near the top of the screen: "$" + the amount with two decimals +
// "/s" ("$0.50/s"). When the economy's values change (EconomyController::ValuesUpdated) the
// amount counts to the new income over 0.1 s with the tween engine's default ease; a change
// during a count starts a new count from the amount then shown.
//
// Template data: {"type": "IncomeTextElement", "text": ""}: the path of the Text below the
// element's object ("" or absent: the element's own object).
//
// Lifetime: scene component of the interface; it follows ValuesUpdated from its first frame
// until it is destroyed. A running count is finished at once when the element is disabled,
// so the text never stays on an amount in between, and killed when it is destroyed.

#include <string>
#include "platform/Event.h"

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"

namespace makiru {

class IncomeTextElement : public Component {
 public:
  static constexpr float CountDuration = 0.1f;

  // "$" + amount in fixed point with two decimals + "/s".
  static std::string IncomeText(float income);

  void OnEconomyUpdate();

  float CurrentIncome() const { return _currentIncome; }

  void Configure(const Json& fields) override;

 protected:
  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Show(float income);

  std::string _textPath;
  Ref<Text> _text;
  float _currentIncome = 0;
  Tween _tween;
  ScopedConnections _subscriptions;
};

}  // namespace makiru
