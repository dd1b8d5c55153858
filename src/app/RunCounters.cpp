#include "app/RunCounters.h"

#include "game/EatableSushiBehaviour.h"
#include "game/InGameController.h"
#include "game/SushiSlotBehaviour.h"

namespace makiru {

RunCounters::RunCounters() {
  SushiSlotBehaviour::PieceCut.Add(EventHandler<>::Bind<&RunCounters::OnPieceCut>(this));
  EatableSushiBehaviour::PieceEaten.Add(EventHandler<>::Bind<&RunCounters::OnPieceEaten>(this));
  InGameController::GameEnded.Add(EventHandler<bool>::Bind<&RunCounters::OnGameEnded>(this));
}

RunCounters::~RunCounters() {
  SushiSlotBehaviour::PieceCut.Remove(EventHandler<>::Bind<&RunCounters::OnPieceCut>(this));
  EatableSushiBehaviour::PieceEaten.Remove(EventHandler<>::Bind<&RunCounters::OnPieceEaten>(this));
  InGameController::GameEnded.Remove(EventHandler<bool>::Bind<&RunCounters::OnGameEnded>(this));
}

}  // namespace makiru
