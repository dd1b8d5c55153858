/*
 * Carries one level from its template to its end. Initialize picks and creates the level, and once
 * the level is ready StartGame announces it and listens for completion. Completion leads through
 * EndGame to a delayed game-over panel, whose callback raises GameEnded. Dispose then removes the
 * level, leaving this controller ready for another Initialize.
 */
#include "game/InGameController.h"

#include "game/GameContentTypes.h"
#include "game/GameFlowServices.h"
#include "game/TutorialController.h"
#include "kit/EnumeratorExtensions.h"
#include "persistence/PlayerData.h"
#include "platform/Console.h"
#include "platform/Engine.h"

namespace makiru {

Event<> InGameController::GameStarted;
Event<bool> InGameController::GameEnded;
const ClassWideReset InGameController::_reset([] {
  GameStarted.Clear();
  GameEnded.Clear();
});

void InGameController::Configure(const Json& fields) {
  if (fields.contains("levelList") && fields["levelList"].is_array()) {
    // A list in the template replaces the earlier one instead of extending it.
    _levelList.clear();
    for (const Json& name : fields["levelList"])
      if (name.is_string()) _levelList.push_back(name.get<std::string>());
  }
}

const Prefab* InGameController::GetLevelToLoad(int playerLevel) {
  if (_levelList.empty()) {
    Console::Error("InGameController: the level list is empty; there is no level to load");
    return nullptr;
  }
  const int count = static_cast<int>(_levelList.size());
  // Levels wrap around the list: with 5 entries, player level 7 gives index 1, the second entry.
  // Level 0 gives -1, which the correction below turns into 4, the last entry.
  int index = (playerLevel - 1) % count;
  // The stored level starts at 1 and only grows, but a hand-edited save must not index
  // outside the list.
  if (index < 0) index += count;
  const std::string path = "Levels/Level_" + _levelList[static_cast<std::size_t>(index)];
  const Prefab* level = GetEngine().GetResources().LoadPrefab(path);
  if (!level)
    Console::Error("InGameController: the level template \"" + path + "\" cannot be loaded");
  return level;
}

// The callback runs only after the level is ready; when the template or its LevelBehaviour is
// missing, the error is logged and neither the callback nor GameStarted follows.
void InGameController::Initialize(std::function<void()> callback) {
  const Prefab* level = GetLevelToLoad(PlayerData::PlayerLevel());
  if (!level) return;
  GameObject* object = GetEngine().Instantiate(*level);
  LevelBehaviour* behaviour = object ? object->GetComponent<LevelBehaviour>() : nullptr;
  if (!behaviour) {
    Console::Error("InGameController: the level template \"" + level->Name() +
                   "\" has no LevelBehaviour on its root");
    if (object) GetEngine().Destroy(*object);
    return;
  }
  // Set before the level initializes, so CurrentLevel already answers during that work and Dispose
  // can find it later.
  SetCurrentLevel(behaviour);
  behaviour->Initialize([this, callback = std::move(callback)] {
    // The panel changes and the game starts before the callback, which the game controller uses to
    // lift the cover.
    GameFlowServices::Panels().ChangePanel(GameContentTypes::InGamePanel);
    StartGame();
    if (callback) callback();
  });
}

void InGameController::StartGame() {
  _subscriptions += LevelBehaviour::Completed.Add(
      EventHandler<bool>::Bind<&InGameController::OnLevelCompleted>(this));
  GameStarted.Raise();
}

void InGameController::OnLevelCompleted(bool isSuccess) {
  EndGame(isSuccess);
  // Scenes without hints (tools, tests) have no tutorial to stop.
  if (GetEngine().FindObjectOfType<TutorialController>())
    TutorialController::Instance()->StopActiveTutorial();
}

void InGameController::EndGame(bool success) {
  // Stops listening at once, so a further Completed during the delay cannot end the game twice.
  _subscriptions.Clear();
  EnumeratorExtensions::StartCoroutine(EndGameRoutine(success));
}

Routine InGameController::EndGameRoutine(bool success) {
  co_yield Wait::Seconds(1);
  Console::Info("GameoverPanel");
  const int earnedCoin = Engine::Current().Random().Range(100, 200);
  // GameEnded waits for the panel to finish. The callback captures only the result and raises a
  // static event, so it does not depend on this object.
  GameFlowServices::Panels().ChangePanel(
      GameOverPanelParams(success, earnedCoin, [success] { GameEnded.Raise(success); }));
}

void InGameController::Dispose() {
  if (LevelBehaviour* level = CurrentLevel()) GetEngine().Destroy(level->GetGameObject());
}

void InGameController::OnDestroy() {
  _subscriptions.Clear();
}

}  // namespace makiru
