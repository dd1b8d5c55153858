#pragma once
// Brings the game up and runs the level cycle.
//
// On creation it loads the saved stats, sets the frame rate, opens the loading panel and
// waits on the backend readiness gate; when the gate opens it loads the level of the saved
// player level behind the cover transition. Each ended level advances the player level (on a
// success), is destroyed, and the next one is loaded, for as long as the program runs.
// Pausing or quitting the application saves the dirty stats.

#include <functional>

#include "kit/SingletonBehaviour.h"
#include "platform/ClassWideReset.h"
#include "platform/Event.h"
#include "platform/ReadinessGate.h"

namespace makiru {

class GameController : public SingletonBehaviour<GameController> {
 public:
  static Event<bool> Initialized;
  static Event<> InsufficientFundOccured;

  bool IsInitialized() const { return _gate.IsReady(); }
  // Runs action now if the game is up, else once when it comes up.
  void DoAfterInitialized(std::function<void()> action);
  void InsufficientFunds();

  void InitializeGame();
  void LoadMiniGame();
  void OnGameEnded(bool success);

 protected:
  void OnAwake() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

 private:
  void SetIsInitialized(bool value);
  // Once per installation, at the first completed level.
  void ReportFirstLevelCompleted();

  ReadinessGate<bool> _gate{Initialized};
  static const ClassWideReset _reset;
  ScopedConnections _subscriptions;
  bool _completionFinishedAtStart = false;
};

}  // namespace makiru
