/*
 * Fills the plate as pieces drop and empties it as the player presses. OnAwake lists the places by
 * height; OnSushiDropped fills the first free one, and at half full it allows eating and starts
 * the hints. OnModeChanged sets _eatingModeActive after a delay, and OnPointerDown does nothing
 * until that flag is set. _activeSushiCount has to match the occupied places, so it changes
 * together with Spawn and Eat.
 */
#include "game/EatingEndGameController.h"

#include <algorithm>

#include "game/InputController.h"
#include "game/LevelController.h"
#include "game/SushiBehaviour.h"
#include "game/TutorialController.h"
#include "platform/Console.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Json.h"
#include "platform/WeakBind.h"
#include "platform/tween/Tweens.h"

namespace makiru {

namespace {

// The camera needs this long to reach the plate; presses before then do not eat.
constexpr float kEatingViewDelay = 1.5f;
constexpr float kTapTutorialDelay = 2.25f;

}  // namespace

void EatingEndGameController::Configure(const Json& fields) {
  if (const auto it = fields.find("plate"); it != fields.end() && it->is_string())
    _platePath = it->get<std::string>();
  if (const auto it = fields.find("tapsNeededToEatAll"); it != fields.end()) {
    // Every press eats the places divided by this, so zero or less cannot be played.
    if (it->is_number_integer() && it->get<int>() >= 1)
      _tapsNeededToEatAll = it->get<int>();
    else
      Console::Error(
          "EatingEndGameController: tapsNeededToEatAll must be a whole number of at least 1, "
          "not " +
          it->dump() + "; keeping " + std::to_string(_tapsNeededToEatAll));
  }
}

void EatingEndGameController::OnAwake() {
  if (_platePath.empty()) {
    _plate = GetGameObject();
  } else if (Transform* plate = GetTransform().Find(_platePath)) {
    _plate = plate->GetGameObject();
  } else {
    Console::Error("EatingEndGameController on " + GetGameObject().Name() + ": no plate at \"" +
                   _platePath + "\"");
  }
  // Searched below the controller, not below the plate, so places outside the plate object are
  // found too.
  std::vector<EatableSushiBehaviour*> places =
      GetGameObject().GetComponentsInChildren<EatableSushiBehaviour>();
  std::stable_sort(places.begin(), places.end(), [](const auto* a, const auto* b) {
    return a->GetTransform().Position().y < b->GetTransform().Position().y;
  });
  _eatableSushis.assign(places.begin(), places.end());
}

void EatingEndGameController::OnEnable() {
  _subscriptions += SushiBehaviour::Dropped.Add(
      EventHandler<>::Bind<&EatingEndGameController::OnSushiDropped>(this));
  _subscriptions += InputController::PointerDown.Add(
      EventHandler<Vector2>::Bind<&EatingEndGameController::OnPointerDown>(this));
  _subscriptions += LevelController::ModeChanged.Add(
      EventHandler<GameMode>::Bind<&EatingEndGameController::OnModeChanged>(this));
}

void EatingEndGameController::OnDisable() {
  _subscriptions.Clear();
  _modeDelay.Kill();
  _tapTutorialDelay.Kill();
}

Transform* EatingEndGameController::Plate() const {
  return _plate ? &_plate->GetTransform() : nullptr;
}

int EatingEndGameController::SushiPerTap() const {
  // Whole-number division: 12 places over 5 taps give 2, so a full plate takes six presses. Fewer
  // places than taps give 0, and a press then eats nothing.
  return static_cast<int>(_eatableSushis.size()) / _tapsNeededToEatAll;
}

void EatingEndGameController::OnSushiDropped() {
  const int places = static_cast<int>(_eatableSushis.size());
  // Leaves when the plate is full, and also when it has no places, as 0 is greater than -1.
  if (_activeSushiCount > places - 1) return;
  const auto free = std::find_if(_eatableSushis.begin(), _eatableSushis.end(),
                                 [](const auto& place) { return place && !place->HasSushi(); });
  if (free == _eatableSushis.end()) return;
  (*free)->Spawn();
  // A place whose piece could not be made (no level, no pool) stays free and is not counted.
  if (!(*free)->HasSushi()) return;
  ++_activeSushiCount;
  // Equality makes this run as the count reaches the half: with 11 places, on the fifth piece. If
  // pieces are eaten and the half is reached again before the swipe-up hint completes, the hint is
  // played again.
  if (!_tutorialCompleted && _activeSushiCount == places / 2) {
    _canEat = true;
    PlaySwipeUpTutorial();
  }
}

void EatingEndGameController::PlaySwipeUpTutorial() {
  TutorialController* tutorials = TutorialController::Instance();
  if (!tutorials) return;
  tutorials->Play(TutorialType::SwipeUp,
                  BindWeak<&EatingEndGameController::OnSwipeUpTutorialCompleted>(this),
                  "Swipe Up to See the Plate", 1);
}

void EatingEndGameController::OnSwipeUpTutorialCompleted() {
  _tutorialCompleted = true;
  // The chain runs from swipe up over a wait of 2.25 seconds to tap and then swipe down. The
  // controller is looked up again at each step, as it may be gone by then.
  _tapTutorialDelay = Tweens::DelayedCall(
      kTapTutorialDelay,
      [] {
        TutorialController* tutorials = TutorialController::Instance();
        if (!tutorials) return;
        tutorials->Play(
            TutorialType::Tap,
            [] {
              if (TutorialController* next = TutorialController::Instance())
                next->Play(TutorialType::SwipeDown, nullptr, "Swipe Down to Continue", 1);
            },
            "Tap to Eat", 1);
      },
      true);
  _tapTutorialDelay.SetLink(*this);
}

void EatingEndGameController::OnModeChanged(GameMode mode) {
  const bool eating = mode == GameMode::Eating;
  if (eating && _plate)
    _plate->GetTransform().SetEulerAngles({0, GetEngine().Random().Value() * 360, 0});
  // A newer switch decides; an older pending one must not flip the view back afterwards.
  _modeDelay.Kill();
  _modeDelay = Tweens::DelayedCall(
      eating ? kEatingViewDelay : 0, [this, eating] { _eatingModeActive = eating; }, true);
  // The callback holds a plain this, so the delay must not outlive the component; OnDisable kills
  // it as well.
  _modeDelay.SetLink(*this);
}

void EatingEndGameController::OnPointerDown(Vector2 /*screenPosition*/) {
  if (!_eatingModeActive) return;
  const int perTap = SushiPerTap();
  // Taken out while the pieces are eaten, so that a tap reached from an Eat finds its own.
  std::vector<EatableSushiBehaviour*> eaten = std::move(_eaten);
  // Choosing first and eating afterwards fixes the set for this press. With 10 places, 5 taps and
  // 5 pieces left, three presses eat 2, 2 and 1, lowest first.
  for (const auto& place : _eatableSushis) {
    if (static_cast<int>(eaten.size()) >= perTap) break;
    if (place && place->HasSushi()) eaten.push_back(place.Get());
  }
  for (EatableSushiBehaviour* place : eaten) {
    place->Eat();
    --_activeSushiCount;
  }
  eaten.clear();  // keeps its capacity, not the pointers
  _eaten = std::move(eaten);
}

}  // namespace makiru
