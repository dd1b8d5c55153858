#pragma once
// Owns the live level: chooses its template from the player level, creates and starts it,
// ends it when it completes, and destroys it.
//
// Template field "levelList": the names of the level templates in play order; player level
// 1 plays the first, and the list cycles for ever ("Levels/Level_" + name).

#include <functional>
#include <string>
#include <vector>
#include "platform/ClassWideReset.h"
#include "platform/Event.h"

#include "game/LevelBehaviour.h"
#include "kit/SingletonBehaviour.h"
#include "platform/Prefab.h"
#include "platform/Routine.h"

namespace makiru {

class InGameController : public SingletonBehaviour<InGameController> {
 public:
  static Event<> GameStarted;
  static Event<bool> GameEnded;

  void Configure(const Json& fields) override;

  const std::vector<std::string>& Levels() const { return _levelList; }
  void SetLevels(std::vector<std::string> levels) { _levelList = std::move(levels); }

  // The live level; empty before the first level and once it has been destroyed.
  LevelBehaviour* CurrentLevel() const { return _currentLevel.Get(); }
  void SetCurrentLevel(LevelBehaviour* level) { _currentLevel = level; }

  // Creates and starts the level of the current player level; callback (may be empty)
  // runs once it has started.
  void Initialize(std::function<void()> callback);
  // The template for a player level, or nullptr (logged) when it cannot be found.
  const Prefab* GetLevelToLoad(int playerLevel);
  void StartGame();
  void EndGame(bool success);
  void Dispose();
  void OnLevelCompleted(bool isSuccess);

 protected:
  void OnAwake() override {}
  void OnDestroy() override;

 private:
  Routine EndGameRoutine(bool success);

  std::vector<std::string> _levelList;
  Ref<LevelBehaviour> _currentLevel;
  ScopedConnections _subscriptions;
  static const ClassWideReset _reset;
};

}  // namespace makiru
