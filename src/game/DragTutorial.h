#pragma once
// The drag hint: the hand travels along its path until the next drag begins.
//
// Template fields: those of PathTutorial.

#include "game/PathTutorial.h"
#include "platform/Event.h"

namespace makiru {

class DragTutorial : public PathTutorial {
 public:
  void Animate(std::function<void()> onComplete, const std::string& text,
               float speedMultiplier) override;

 protected:
  void StopListening() override;

 private:
  void OnDragBegin(Vector3 direction);
  ScopedConnections _subscriptions;
};

}  // namespace makiru
