#include "game/GameController.h"

#include <memory>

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

namespace makiru {

Event<bool> GameController::Initialized;
Event<> GameController::InsufficientFundOccured;

namespace {

// One action waiting for the game to come up; identified by its action cell so that it can
// remove exactly itself.
struct GameWaiter {
  std::shared_ptr<const std::function<void()>> action;
  const GameController* game;

  void operator()(bool) const {
    if (!game->IsInitialized()) return;
    const auto keep = action;
    (*keep)();
    GameController::Initialized.Remove(
        EventHandler<bool>::Make(keep.get(), GameWaiter{keep, game}));
  }
};

}  // namespace

void GameController::OnAwake() {
  PlayerStats::Initialize(PlayerData::Stats());
  LevelCompletionRecord::FinishInterrupted();
  if (ObjectPool* pool = ObjectPool::Instance()) pool->Initialize();
  GetEngine().SetTargetFrameRate(300);
  GetEngine().SetVSyncCount(0);
  GameFlowServices::Panels().Open(GameContentTypes::LoadingPanel);
  ZelTqControllerBase::DoAfterInitialized([self = Ref<GameController>(this)] {
    if (self) self->InitializeGame();
  });
}

void GameController::SetIsInitialized(bool value) {
  if (value == _isInitialized) return;
  _isInitialized = value;
  Initialized.Raise(value);
}

void GameController::DoAfterInitialized(std::function<void()> action) {
  if (_isInitialized) {
    action();
    return;
  }
  auto cell = std::make_shared<const std::function<void()>>(std::move(action));
  Initialized.Add(EventHandler<bool>::Make(cell.get(), GameWaiter{cell, this}));
}

void GameController::InsufficientFunds() {
  InsufficientFundOccured.Raise();
}

void GameController::InitializeGame() {
  SetIsInitialized(true);
  LoadMiniGame();
  GameFlowServices::Reports().StartProgress();
}

void GameController::LoadMiniGame() {
  GameFlowServices::Transition().BeginTransition([] {
    if (InGameController* inGame = InGameController::Instance())
      inGame->Initialize([] { GameFlowServices::Transition().EndTransition(nullptr); });
  });
  InGameController::GameEnded.Add(EventHandler<bool>::Bind<&GameController::OnGameEnded>(this));
}

void GameController::OnGameEnded(bool success) {
  InGameController::GameEnded.Remove(EventHandler<bool>::Bind<&GameController::OnGameEnded>(this));
  if (!PlayerData::FirstLevelCompleted()) {
    GameFlowServices::Reports().ReportFirstLevelCompleted();
    PlayerData::SetFirstLevelCompleted(true);
  }
  // Saved at once: the completion's last step must not wait for the next periodic save.
  if (success) LevelCompletionRecord::Advance();
  if (InGameController* inGame = InGameController::Instance()) inGame->Dispose();
  GameFlowServices::Panels().Close();
  LoadMiniGame();
}

void GameController::OnApplicationPause(bool paused) {
  if (paused) PlayerStats::SaveDirtyStats();
}

void GameController::OnApplicationQuit() {
  PlayerStats::SaveDirtyStats();
}

void GameController::OnDestroy() {
  InGameController::GameEnded.Remove(EventHandler<bool>::Bind<&GameController::OnGameEnded>(this));
}

}  // namespace makiru
