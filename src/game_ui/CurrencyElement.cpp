#include "game_ui/CurrencyElement.h"

#include "game/GameController.h"
#include "game/WholeMoney.h"
#include "game_ui/UiReferences.h"
#include "kit/CoroutineController.h"
#include "numbers/KiloFormatter.h"
#include "persistence/PlayerData.h"
#include "persistence/StatKeys.h"
#include "platform/WeakBind.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Text.h"

namespace makiru {

namespace {

constexpr float kCountDuration = 1;
constexpr float kShakeAngle = 5;
constexpr float kShakeDuration = 0.1f;
constexpr int kShakeLoops = 3;
constexpr float kSlideDistance = 300;
constexpr float kSlideDuration = 0.75f;
constexpr float kRestDelay = 0.1f;

std::int64_t WholeMoneyNow() {
  return WholeMoney::Truncated(PlayerData::Money());
}

BaseStat& MoneyStat() {
  return PlayerData::Stats().At(StatKeys::Money);
}

}  // namespace

void CurrencyElement::Configure(const Json& fields) {
  _currencyTextPath = UiReferences::Path(fields, "currencyText");
  _coinContainerPath = UiReferences::Path(fields, "coinContainer");
  _tweenLeftParentPath = UiReferences::Path(fields, "tweenLeftParent");
  _tweenRightParentPath = UiReferences::Path(fields, "tweenRightParent");
}

void CurrencyElement::Awake() {
  _currencyText = UiReferences::Find<Text>(*this, "currencyText", _currencyTextPath);
  _coinContainer = UiReferences::FindObject(*this, "coinContainer", _coinContainerPath);
  _tweenLeftParent = UiReferences::FindObject(*this, "tweenLeftParent", _tweenLeftParentPath);
  _tweenRightParent = UiReferences::FindObject(*this, "tweenRightParent", _tweenRightParentPath);
}

void CurrencyElement::Start() {
  _currentCoin = WholeMoneyNow();
  SetAmount(_currentCoin);
  _subscriptions +=
      MoneyStat().Changed.Add(EventHandler<>::Bind<&CurrencyElement::UpdateCoin>(this));
  // Kept for as long as the bar lives; a destroyed bar must not hear the next shortfall.
  _subscriptions += GameController::InsufficientFundOccured.Add(
      EventHandler<>::Bind<&CurrencyElement::ShakeElement>(this));
}

void CurrencyElement::OnDestroy() {
  // Loading replaces the stat objects; the connection ends the subscription to the one that
  // was current, wherever it is now.
  _subscriptions.Clear();
  if (Text* text = _currencyText.Get()) Tweens::Kill(text);
  if (GameObject* bar = _coinContainer.Get()) Tweens::Kill(&bar->GetTransform());
}

void CurrencyElement::SetAmount(std::int64_t amount) {
  if (Text* text = _currencyText.Get()) text->SetText(KiloFormatter::KiloFormat(amount));
}

void CurrencyElement::UpdateCoin() {
  const std::int64_t target = WholeMoneyNow();
  // The count runs in double, exact for every total below 2^53; the last step writes the
  // exact total.
  auto counter = std::make_shared<double>(static_cast<double>(_currentCoin));
  Tween count =
      Tweens::To<double>([counter] { return *counter; }, [counter](double v) { *counter = v; },
                         static_cast<double>(target), kCountDuration);
  count
      .OnUpdate(BindWeak(this,
                         [counter](CurrencyElement& self) {
                           self.SetAmount(WholeMoney::Saturated(std::round(*counter)));
                         }))
      .OnComplete(BindWeak(this, [target](CurrencyElement& self) { self.SetAmount(target); }));
  if (Text* text = _currencyText.Get()) count.SetTarget(text);
  CoroutineController::DoAfterGivenTime(kCountDuration, BindWeak(this, [](CurrencyElement& self) {
                                          self._currentCoin = WholeMoneyNow();
                                        }));
}

void CurrencyElement::ShakeElement() {
  GameObject* bar = _coinContainer.Get();
  if (!bar) return;
  Transform& transform = bar->GetTransform();
  Tweens::Kill(&transform, true);
  transform.SetLocalRotation(Quaternion::Identity());
  Tweens::LocalRotate(transform, {0, 0, -kShakeAngle}, kShakeDuration)
      .From(Vector3{0, 0, kShakeAngle})
      .SetLoops(kShakeLoops, LoopType::Restart)
      .OnComplete([&transform] { transform.SetLocalRotation(Quaternion::Identity()); });
}

void CurrencyElement::TweenLeftCoinView() {
  Slide(CoinBarPos::CoinBarLeft, -kSlideDistance, Ease::OutBack, _tweenLeftParent);
}

void CurrencyElement::TweenRightCoinView() {
  Slide(CoinBarPos::CoinBarRight, kSlideDistance, Ease::InBack, _tweenRightParent);
}

void CurrencyElement::Slide(CoinBarPos side, float distance, Ease ease,
                            const Ref<GameObject>& rest) {
  if (_coinBarPos == side) return;
  _coinBarPos = side;
  GameObject* bar = _coinContainer.Get();
  if (!bar) return;
  const Ref<GameObject> barRef(bar);
  Transform& transform = bar->GetTransform();
  Tweens::LocalMoveX(transform, transform.LocalPosition().x + distance, kSlideDuration)
      .SetSnapping(true)
      .SetEase(ease)
      .OnComplete([barRef, rest] {
        Tweens::DelayedCall(
            kRestDelay,
            [barRef, rest] {
              if (barRef && rest)
                barRef->GetTransform().SetPosition(rest->GetTransform().Position());
            },
            true)
            .SetTarget(&barRef->GetTransform());
      });
}

}  // namespace makiru
