#pragma once
// The coin bar: the player's money, abbreviated ("12.3K"), counting up or down to every new
// total over 1 s; it shakes when something cannot be paid for and can slide left or right.
//
//   { "name": "CoinBar", "components": [ { "type": "CurrencyElement",
//       "currencyText": "Container/Amount", "coinContainer": "Container",
//       "tweenLeftParent": "LeftRest", "tweenRightParent": "RightRest" } ],
//     "children": [ ... ] }
//
// Template fields: paths, below the element, of the money Text, of the bar that moves and
// shakes, and of the two places the bar rests at after sliding. Money is truncated to a whole
// number before it is written (1234.9 reads "1.234"); money beyond the 64-bit range reads as
// that range's limit.
//
// Lifetime: from its first frame it follows the money stat's Changed event and
// GameController::InsufficientFundOccured, and leaves both when destroyed; its tweens are
// killed then too. The stored total catches up with the money 1 s of real time after each
// change. A change costs no allocation once the tween records and routine frames have grown:
// the count keeps its running total inside its tween record, and the catch-up is a routine
// that holds the bar by its Ref.

#include <cstdint>
#include <string>
#include "platform/Event.h"

#include "game_ui/CoinBarPos.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/tween/Ease.h"

namespace makiru {

class Text;

class CurrencyElement : public Component {
 public:
  void Configure(const Json& fields) override;

  void UpdateCoin();
  void ShakeElement();
  void TweenLeftCoinView();
  void TweenRightCoinView();

  // The total the bar counts from.
  std::int64_t CurrentCoin() const { return _currentCoin; }
  // The amount the bar's text reads now, part-way through a count included: what the player
  // believes they have.
  std::int64_t ShownAmount() const { return _shownAmount; }
  CoinBarPos BarPosition() const { return _coinBarPos; }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  class Count;

  static Routine CatchUp(Ref<CurrencyElement> element);
  void SetAmount(std::int64_t amount);
  void Slide(CoinBarPos side, float distance, Ease ease, const Ref<GameObject>& rest);

  std::string _currencyTextPath;
  std::string _coinContainerPath;
  std::string _tweenLeftParentPath;
  std::string _tweenRightParentPath;
  Ref<Text> _currencyText;
  Ref<GameObject> _coinContainer;
  Ref<GameObject> _tweenLeftParent;
  Ref<GameObject> _tweenRightParent;
  CoinBarPos _coinBarPos = CoinBarPos::None;
  std::int64_t _currentCoin = 0;
  std::int64_t _shownAmount = 0;
  ScopedConnections _subscriptions;
};

}  // namespace makiru
