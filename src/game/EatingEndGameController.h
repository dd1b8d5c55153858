#pragma once
// The plate of a level and the eating end game. Cut pieces land on the plate and fill its
// places from the lowest up; once the plate has been half full the eating view may be opened
// (CanEat), the first time with a guided swipe-up, tap and swipe-down hint; while the eating
// view is active every press eats SushiPerTap() pieces, each paying its income again.
//
//   { "name": "EatingEndGame",
//     "components": [ { "type": "EatingEndGameController", "plate": "Plate",
//                       "tapsNeededToEatAll": 5 } ],
//     "children": [ { "name": "Plate", "children": [
//       { "name": "Place_01", "components": [ { "type": "EatableSushiBehaviour" } ] } ] } ] }
//
//   if (auto* eating = EatingEndGameController::Instance(); eating && eating->CanEat()) ...
//
// Template fields: "plate" (the path, below the controller, of the plate; the controller's own
// object when left out) and "tapsNeededToEatAll" (at least 1; 5 by default). The places are the
// EatableSushiBehaviour components among the controller's children, found at creation and
// ordered by height, lowest first (places of equal height keep their hierarchy order).
//
// Lifetime: one per level, destroyed with it. It follows SushiBehaviour::Dropped,
// InputController::PointerDown and LevelController::ModeChanged while enabled; its pending
// delays (the eating view's start, the tap hint) are killed when it is disabled.

#include <vector>
#include "platform/Event.h"

#include "game/EatableSushiBehaviour.h"
#include "game/GameMode.h"
#include "kit/SingletonBehaviour.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/tween/Tween.h"

namespace makiru {

class EatingEndGameController : public SingletonBehaviour<EatingEndGameController> {
 public:
  void Configure(const Json& fields) override;

  // The plate the cut pieces fly to.
  Transform* Plate() const;
  // True once the plate has been half full in this level.
  bool CanEat() const { return _canEat; }
  void SetCanEat(bool canEat) { _canEat = canEat; }
  // Pieces one press eats: the places shared out over the taps, rounded down.
  int SushiPerTap() const;

  // The places of the plate, lowest first.
  const std::vector<Ref<EatableSushiBehaviour>>& EatableSushis() const { return _eatableSushis; }
  int ActiveSushiCount() const { return _activeSushiCount; }
  bool EatingModeActive() const { return _eatingModeActive; }

  void OnSushiDropped();
  void OnPointerDown(Vector2 screenPosition);
  void OnModeChanged(GameMode mode);

 protected:
  void OnAwake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void PlaySwipeUpTutorial();
  void OnSwipeUpTutorialCompleted();

  int _tapsNeededToEatAll = 5;
  std::string _platePath;
  Ref<GameObject> _plate;
  std::vector<Ref<EatableSushiBehaviour>> _eatableSushis;
  std::vector<EatableSushiBehaviour*> _eaten;  // reused by every tap
  bool _eatingModeActive = false;
  int _activeSushiCount = 0;
  bool _tutorialCompleted = false;
  bool _canEat = false;
  Tween _modeDelay;
  Tween _tapTutorialDelay;
  ScopedConnections _subscriptions;
};

}  // namespace makiru
