#pragma once
// Plays the in-game hints, one at a time, by type. While a hint shows, upgrade purchases are
// blocked (GameConfig::UpgradesAvailable is false).
//
//   TutorialController::Instance()->Play(TutorialType::Tap, [this] { OnFirstTap(); },
//                                        "Tap to Start", 1);
//   TutorialController::Instance()->StopActiveTutorial();   // at the end of a level
//
// Template field "tutorials": the hint for each type, as the path of the hint's object below
// the controller's, e.g. { "Tap": "Hints/Tap", "SwipeUp": "Hints/SwipeUp" }. The two swipe
// directions are two SwipeTutorial objects.
//
// A hint's completion callback runs once, on a later frame than the player's action (or the
// stop); a forced completion runs it at once. A second Play while a hint shows is refused
// with a console error; so is a type without a hint. Scene singleton; main thread only.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/TutorialBase.h"
#include "game/TutorialType.h"
#include "kit/SerializableDictionary.h"
#include "kit/SingletonBehaviour.h"

namespace makiru {

class TutorialDictionary : public SerializableDictionary<TutorialType, Ref<TutorialBase>> {};

class TutorialController : public SingletonBehaviour<TutorialController> {
 public:
  void Configure(const Json& fields) override;

  void Play(TutorialType type, std::function<void()> onComplete, const std::string& text,
            float speedMultiplier);
  // Ends the showing hint as if the player had followed it (on a later frame).
  void StopActiveTutorial();
  // Completes the showing hint at once.
  void ForceCompleteActiveTutorial();

  TutorialDictionary& Tutorials();
  TutorialBase* ActiveTutorial() const { return _activeTutorial.Get(); }

 protected:
  void OnAwake() override {}

 private:
  std::vector<std::pair<std::string, std::string>> _tutorialPaths;
  bool _resolved = false;
  TutorialDictionary _tutorialDictionary;
  Ref<TutorialBase> _activeTutorial;
};

}  // namespace makiru
