/*
 * Runs the coin payout as one chain of tweens per coin: Move starts Burst, whose completion calls
 * FlyToTarget, whose completion calls Arrive. The coin's index in _coins travels along the chain
 * and decides in Arrive which callback is due. The coins, the target and the start transform are
 * held as Refs and looked up again at each stage, since their objects may go away between stages.
 */
#include "game_ui/MovingCoinAnimator.h"

#include "game_ui/UiReferences.h"
#include "platform/Console.h"
#include "platform/Engine.h"
#include "platform/Json.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"

namespace makiru {

Event<> MovingCoinAnimator::CoinArrived;
// The event belongs to the class and outlives each animator, so its listeners are cleared through
// this hook.
const ClassWideReset MovingCoinAnimator::_reset([] { CoinArrived.Clear(); });

namespace {

constexpr Vector3 kCoinScale{5, 5, 5};
// Burst offsets are whole units in [-kBurstReach, kBurstReach).
constexpr int kBurstReach = 150;
constexpr float kBurstDuration = 0.5f;
// Coin i arrives after 0.05 * (i + 1) + 0.5 + 0.2 + 1 seconds: 1.75 s for the first coin, 2.2 s
// for the tenth.
constexpr float kBurstStagger = 0.05f;
constexpr float kFlightDuration = 1;
constexpr float kFlightDelay = 0.2f;

// Climbs to the root, because the target lies outside the animator's own subtree.
Transform& HierarchyTop(Transform& transform) {
  Transform* top = &transform;
  while (top->Parent()) top = top->Parent();
  return *top;
}

}  // namespace

void MovingCoinAnimator::Configure(const Json& fields) {
  if (const auto it = fields.find("coins"); it != fields.end() && it->is_array())
    for (const Json& path : *it)
      if (path.is_string()) _coinPaths.push_back(path.get<std::string>());
  _targetPath = UiReferences::Path(fields, "targetPosition");
}

void MovingCoinAnimator::Awake() {
  // Paths that fail add no entry, so first and last refer to the coins actually found.
  for (const std::string& path : _coinPaths)
    if (GameObject* coin = UiReferences::FindObject(*this, "coins", path))
      _coins.emplace_back(coin);
  if (_targetPath.empty()) return;
  if (Transform* target = HierarchyTop(GetTransform()).Find(_targetPath))
    _targetPosition = target->GetGameObject();
  else
    Console::Error(GetGameObject().Name() + ": the targetPosition \"" + _targetPath +
                   "\" does not exist");
}

void MovingCoinAnimator::Start() {
  for (const Ref<GameObject>& coin : _coins)
    if (coin) coin->SetActive(false);
}

void MovingCoinAnimator::ResetCoins() {
  for (const Ref<GameObject>& coin : _coins) {
    if (!coin) continue;
    coin->GetTransform().SetLocalPosition(Vector3::Zero());
    coin->GetTransform().SetLocalScale(kCoinScale);
  }
}

void MovingCoinAnimator::SetInitialTransform(RectTransform& rectTransform) {
  _initialTransform = rectTransform;
}

// Moves the linked point object itself rather than storing a position; without a linked point
// nothing happens.
void MovingCoinAnimator::SetTargetPosition(const Transform& target) {
  if (GameObject* point = _targetPosition.Get())
    point->GetTransform().SetPosition(target.Position());
}

void MovingCoinAnimator::Move(std::function<void()> onFirstCoinCollected,
                              std::function<void()> onLastCoinCollected) {
  ResetCoins();
  // The coins hang below the animator, so moving it carries them all to the start point; without a
  // start transform they burst from where the animator stands.
  if (const RectTransform* start = _initialTransform.Get())
    GetTransform().SetPosition(start->GetTransform().Position());
  _firstCoinCollected = std::move(onFirstCoinCollected);
  _lastCoinCollected = std::move(onLastCoinCollected);
  for (std::size_t i = 0; i < _coins.size(); ++i) Burst(i);
}

void MovingCoinAnimator::Burst(std::size_t index) {
  GameObject* coin = _coins[index].Get();
  // A coin that is gone ends its chain here, without CoinArrived or a callback for its index.
  if (!coin) return;
  coin->SetActive(true);
  Random& random = GetEngine().Random();
  const Vector3 offset{static_cast<float>(random.Range(-kBurstReach, kBurstReach)),
                       static_cast<float>(random.Range(-kBurstReach, kBurstReach)), 0};
  Tweens::LocalMove(coin->GetTransform(), offset, kBurstDuration)
      .SetDelay(kBurstStagger * static_cast<float>(index + 1))
      .OnComplete([this, index] { FlyToTarget(index); });
}

void MovingCoinAnimator::FlyToTarget(std::size_t index) {
  _duration = kFlightDuration;
  GameObject* coin = _coins[index].Get();
  if (!coin) return;
  // The target is read when the flight begins, so moving it later does not bend a flight under
  // way. Without a target the coin flies to its own position, which keeps the timing and still
  // reaches Arrive.
  const Vector3 target = _targetPosition ? _targetPosition->GetTransform().Position()
                                         : coin->GetTransform().Position();
  Tweens::Move(coin->GetTransform(), target, kFlightDuration)
      .SetEase(Ease::InSine)
      .SetDelay(kFlightDelay)
      .OnComplete([this, index] { Arrive(index); });
}

void MovingCoinAnimator::Arrive(std::size_t index) {
  if (GameObject* coin = _coins[index].Get()) {
    coin->SetActive(false);
    // Must come before the callbacks: one of them may call Move, and a later Kill would stop the
    // coin's new burst.
    Tweens::Kill(&coin->GetTransform());
  }
  CoinArrived.Raise();
  // Copies, so that a callback may start the next flight (replacing the stored ones).
  if (index == 0 && _firstCoinCollected) {
    const auto first = _firstCoinCollected;
    first();
  }
  // With a single coin both conditions hold, and the first callback runs before the last.
  if (index + 1 == _coins.size() && _lastCoinCollected) {
    const auto last = _lastCoinCollected;
    last();
  }
}

}  // namespace makiru
