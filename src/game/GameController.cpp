/*
 * Drives the game from start-up into an endless loop of levels. OnAwake prepares the saved data
 * and the pool, then hands InitializeGame to the backend's gate; that marks the game as up and
 * calls LoadMiniGame. From there LoadMiniGame and OnGameEnded alternate, joined by the class-wide
 * GameEnded event, with one subscription per level.
 */
#include "game/GameController.h"

#include "backend/ZelTqControllerBase.h"
#include "game/GameContentTypes.h"
#include "game/GameFlowServices.h"
#include "game/InGameController.h"
#include "game/ObjectPool.h"
#include "persistence/LevelCompletionRecord.h"
#include "persistence/PlayerData.h"
#include "persistence/PlayerStats.h"
#include "platform/Console.h"
#include "platform/Engine.h"
#include "platform/WeakBind.h"

namespace makiru {

Event<bool> GameController::Initialized;
Event<> GameController::InsufficientFundOccured;

const ClassWideReset GameController::_reset([] {
  Initialized.Clear();
  InsufficientFundOccured.Clear();
});

void GameController::OnAwake() {
  // Comes first because the steps after it, starting with the interrupted completion, work on the
  // player's saved stats.
  PlayerStats::Initialize(PlayerData::Stats());
  _completionFinishedAtStart = LevelCompletionRecord::FinishInterrupted();
  if (ObjectPool* pool = ObjectPool::Instance()) pool->Initialize();
  GetEngine().SetTargetFrameRate(300);
  GetEngine().SetVSyncCount(0);
  GameFlowServices::Panels().Open(GameContentTypes::LoadingPanel);
  ZelTqControllerBase::DoAfterInitialized(BindWeak<&GameController::InitializeGame>(this));
}

void GameController::SetIsInitialized(bool value) {
  // Initialized is raised only when the gate's SetReady returns true, not on each call.
  if (_gate.SetReady(value)) Initialized.Raise(value);
}

void GameController::DoAfterInitialized(std::function<void()> action) {
  _gate.DoAfterReady(std::move(action));
}

void GameController::InsufficientFunds() {
  InsufficientFundOccured.Raise();
}

void GameController::InitializeGame() {
  SetIsInitialized(true);
  // A completion the last run left halfway was finished at start, before the analytics were
  // listening: it is reported now, as the completion itself would have been.
  if (_completionFinishedAtStart) ReportFirstLevelCompleted();
  LoadMiniGame();
  GameFlowServices::Reports().StartProgress();
}

void GameController::LoadMiniGame() {
  // The level is created once the cover hides the screen, and the cover is lifted only from the
  // callback that runs after the level has started.
  GameFlowServices::Transition().BeginTransition([] {
    if (InGameController* inGame = InGameController::Instance())
      inGame->Initialize([] { GameFlowServices::Transition().EndTransition(nullptr); });
  });
  _subscriptions +=
      InGameController::GameEnded.Add(EventHandler<bool>::Bind<&GameController::OnGameEnded>(this));
}

// Dropping the subscription first means a repeated GameEnded for the same level cannot advance the
// player twice; LoadMiniGame subscribes again. Advancing must precede that load, which picks its
// template from the current player level. After a failure the level is unchanged, so the same one
// is loaded again.
void GameController::OnGameEnded(bool success) {
  _subscriptions.Clear();
  ReportFirstLevelCompleted();
  // Saved at once: the completion's last step must not wait for the next periodic save.
  if (success) LevelCompletionRecord::Advance();
  if (InGameController* inGame = InGameController::Instance()) inGame->Dispose();
  GameFlowServices::Panels().Close();
  LoadMiniGame();
}

void GameController::ReportFirstLevelCompleted() {
  // The stored flag keeps the report single across both callers, the start-up path and the end of
  // a level, and across later runs.
  if (PlayerData::FirstLevelCompleted()) return;
  GameFlowServices::Reports().ReportFirstLevelCompleted();
  PlayerData::SetFirstLevelCompleted(true);
}

void GameController::OnApplicationPause(bool paused) {
  // Saves on the way into the background, since a mobile system may end a paused application
  // without a quit call.
  if (paused) PlayerStats::SaveDirtyStats();
}

void GameController::OnApplicationQuit() {
  PlayerStats::SaveDirtyStats();
}

void GameController::OnDestroy() {
  // GameEnded is static and outlives this object, to which its handler is bound.
  _subscriptions.Clear();
}

}  // namespace makiru
