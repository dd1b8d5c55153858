#pragma once
// Counts what happened during a run, for the headless summary: paid cuts, pieces eaten from
// the plate, and levels completed. Listens for as long as it lives.

#include "platform/Event.h"

namespace makiru {

class RunCounters {
 public:
  RunCounters();
  RunCounters(const RunCounters&) = delete;
  RunCounters& operator=(const RunCounters&) = delete;

  long long Cuts() const { return _cuts; }
  long long PiecesEaten() const { return _piecesEaten; }
  long long LevelsCompleted() const { return _levelsCompleted; }

 private:
  void OnPieceCut() { ++_cuts; }
  void OnPieceEaten() { ++_piecesEaten; }
  void OnGameEnded(bool success) { _levelsCompleted += success ? 1 : 0; }

  long long _cuts = 0;
  long long _piecesEaten = 0;
  long long _levelsCompleted = 0;
  ScopedConnections _subscriptions;
};

}  // namespace makiru
