/*
 * Subscribes the counting handlers to the game's events; _subscriptions is the last member, so it
 * is destroyed before the counters that the handlers write to.
 */
#include "app/RunCounters.h"

#include "game/EatableSushiBehaviour.h"
#include "game/InGameController.h"
#include "game/SushiSlotBehaviour.h"

namespace makiru {

RunCounters::RunCounters() {
  _subscriptions +=
      SushiSlotBehaviour::PieceCut.Add(EventHandler<>::Bind<&RunCounters::OnPieceCut>(this));
  _subscriptions +=
      EatableSushiBehaviour::PieceEaten.Add(EventHandler<>::Bind<&RunCounters::OnPieceEaten>(this));
  _subscriptions +=
      InGameController::GameEnded.Add(EventHandler<bool>::Bind<&RunCounters::OnGameEnded>(this));
}

}  // namespace makiru
