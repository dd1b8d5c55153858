#pragma once
// Coins that burst out of a start point and fly into the coin bar: the game-over panel's
// payout. Each coin bursts to a random point around the start, then flies to the target; the
// callbacks run when the first and when the last coin of the list arrive.
//
//   animator.SetInitialTransform(claimButtonRect);
//   animator.Move([] { /* first coin in */ }, [] { /* last coin in: finish */ });
//
// Template fields: "coins" (paths, below the animator, of the coin images in flight order) and
// "targetPosition" (the path, from the top of the animator's hierarchy, of the point the coins
// fly to; it must not lie below the animator, which moves to the start point).
//
// CoinArrived is raised as each coin reaches the target (the coin bar), for the sound.
//
// Lifetime: the coins are hidden on the first frame and after they arrive. The callbacks of
// the last Move are kept until the next Move replaces them. With no coins, Move starts nothing
// and never calls back.

#include <functional>
#include <string>
#include <vector>

#include "platform/ClassWideReset.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

namespace makiru {

class RectTransform;

class MovingCoinAnimator : public Component {
 public:
  static Event<> CoinArrived;

  void Configure(const Json& fields) override;

  // Either callback may be empty.
  void Move(std::function<void()> onFirstCoinCollected, std::function<void()> onLastCoinCollected);
  void SetInitialTransform(RectTransform& rectTransform);
  // Moves the point the coins fly to onto `target`'s world position.
  void SetTargetPosition(const Transform& target);
  // Seconds of each coin's flight to the target, once a flight has started.
  float GetDuration() const { return _duration; }
  void ResetCoins();

  const std::vector<Ref<GameObject>>& Coins() const { return _coins; }
  void SetCoins(std::vector<Ref<GameObject>> coins) { _coins = std::move(coins); }
  void SetTarget(GameObject& target) { _targetPosition = target; }

 protected:
  void Awake() override;
  void Start() override;

 private:
  void Burst(std::size_t index);
  void FlyToTarget(std::size_t index);
  void Arrive(std::size_t index);

  std::vector<std::string> _coinPaths;
  std::string _targetPath;
  std::vector<Ref<GameObject>> _coins;
  Ref<GameObject> _targetPosition;
  Ref<RectTransform> _initialTransform;
  float _duration = 0;
  static const ClassWideReset _reset;
  std::function<void()> _firstCoinCollected;
  std::function<void()> _lastCoinCollected;
};

}  // namespace makiru
