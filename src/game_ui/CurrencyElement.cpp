/*
 * Counts the money text towards each new total, and shakes or slides the bar when asked. Start
 * shows the present total and subscribes; after that a change of the money stat runs UpdateCoin,
 * which starts a tween from _currentCoin to the new total and a routine that brings _currentCoin
 * up to date once the count's duration has passed. Every write to the text goes through SetAmount,
 * which also records the figure. The count is targeted at the text and the bar's movements at its
 * transform, so OnDestroy can kill both by target.
 */
#include "game_ui/CurrencyElement.h"

#include "game/GameController.h"
#include "game/WholeMoney.h"
#include "game_ui/UiReferences.h"
#include "kit/CoroutineController.h"
#include "numbers/KiloFormatter.h"
#include "persistence/PlayerData.h"
#include "persistence/StatKeys.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenEngine.h"
#include "platform/tween/TweenValue.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Text.h"

namespace makiru {

namespace {

// Used by both the count tween and the wait in CatchUp, so the stored total moves on when the
// count is due to end.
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

// Only the paths are kept here; Awake turns them into references, so it has to run afterwards.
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

// The total is stored and shown before subscribing, so the bar opens on its figure without a count
// and the first change has a value to start from.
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
  // The shake's completion callback holds this transform by plain reference, so the tween must not
  // outlive the bar.
  if (GameObject* bar = _coinContainer.Get()) Tweens::Kill(&bar->GetTransform());
}

void CurrencyElement::SetAmount(std::int64_t amount) {
  _shownAmount = amount;
  if (Text* text = _currencyText.Get()) text->SetText(KiloFormatter::KiloFormat(amount));
}

// The count from the stored total to the new one, kept inside its tween record: a double
// tweened as every double is, shown by the tween's update and completion callbacks, which
// reach it by its address in the record (the record outlives every call of its callbacks).
// The count runs in double, exact for every total below 2^53; the last step writes the exact
// total.
class CurrencyElement::Count final : public TweenValue {
 public:
  Count(Ref<CurrencyElement> element, double from, std::int64_t target)
      : _element(std::move(element)),
        _counter(from),
        _end(static_cast<double>(target)),
        _target(target) {}

  // Fixes the span on the first call only; a repeat would add a relative end twice.
  void Startup(bool relative) override {
    if (_ready) return;
    _ready = true;
    _start = _counter;
    if (relative) _end = Traits::Sum(_start, _end);
    _change = Traits::Difference(_end, _start);
  }

  // From 100 to 150, an eased 0.5 gives 125; each whole increment adds another full span, so
  // increment 1 with 0.5 gives 175.
  void Apply(float eased, int increment, bool snapping) override {
    double value = Traits::At(_start, _change, static_cast<float>(increment) + eased);
    if (snapping) value = Traits::Snap(value);
    _counter = value;
  }

  void ShowCount() const {
    if (CurrencyElement* element = _element.Get())
      element->SetAmount(WholeMoney::Saturated(std::round(_counter)));
  }
  void ShowTarget() const {
    if (CurrencyElement* element = _element.Get()) element->SetAmount(_target);
  }

 private:
  using Traits = TweenTraits<double>;

  Ref<CurrencyElement> _element;
  double _counter;
  double _end;
  // Kept as an integer because _end may be rounded: 9007199254740993 becomes 9007199254740992 as a
  // double.
  std::int64_t _target;
  double _start = 0;
  double _change = 0;
  bool _ready = false;
};

void CurrencyElement::UpdateCoin() {
  TweenEngine& tweens = Tweens::CurrentEngine();
  Tween count = tweens.CreateEmpty(kCountDuration);
  const Count* counter = &tweens.ValueStorage(count).Emplace<Count>(
      Ref<CurrencyElement>(this), static_cast<double>(_currentCoin), WholeMoneyNow());
  count.OnUpdate([counter] { counter->ShowCount(); }).OnComplete([counter] {
    counter->ShowTarget();
  });
  // Without a text the count has no target to be killed by; its callbacks then rely on testing
  // their Ref.
  if (Text* text = _currencyText.Get()) count.SetTarget(text);
  CoroutineController::StartUnregistered(CatchUp(Ref<CurrencyElement>(this)));
}

// Static with the Ref by value, so the coroutine frame owns its copy and a bar destroyed during
// the wait is skipped. The money is read on waking: if it became 150 at first and 170 half a
// second later, the first routine already stores 170.
Routine CurrencyElement::CatchUp(Ref<CurrencyElement> element) {
  co_yield Wait::RealSeconds(kCountDuration);
  if (CurrencyElement* self = element.Get()) self->_currentCoin = WholeMoneyNow();
}

void CurrencyElement::ShakeElement() {
  GameObject* bar = _coinContainer.Get();
  if (!bar) return;
  Transform& transform = bar->GetTransform();
  Tweens::Kill(&transform, true);
  transform.SetLocalRotation(Quaternion::Identity());
  // Each loop swings from +5 to -5 degrees in 0.1 s, 0.3 s in all. The last one ends tilted, hence
  // the reset on completion.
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
  // The distance is relative to the present position, so repeating a side would carry the bar from
  // -300 on to -600.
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
        // The slide only approximates the resting place; the bar is then put exactly on it, so
        // offsets do not add up over many slides. Both Refs are tested because either object may
        // be gone by then.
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
