#pragma once
// A hint that lasts until the next press anywhere on the screen: the tap and hold hints. It
// puts the hand at its rest scale, listens for the press while it shows, and on the press
// finishes and puts the hand back at rest (its animation killed first, so the animation does
// not write over the rest scale in the same frame).
//
// Template fields: those of TutorialBase and "initialScale" [x, y, z], the hand's rest scale
// (1, 1, 1 by default).

#include "game/TutorialBase.h"
#include "platform/Event.h"
#include "platform/Math.h"

namespace makiru {

class PressHint : public TutorialBase {
 public:
  void Configure(const Json& fields) override;

  Vector3 InitialScale() const { return _initialScale; }

 protected:
  // The common start of Animate: the hint shows, the hand rests, the press is awaited.
  void BeginAwaitingPress(std::function<void()> onComplete, const std::string& text);
  void StopListening() override;

 private:
  void OnPointerDown(Vector2 position);

  Vector3 _initialScale = Vector3::One();
  ScopedConnections _subscriptions;
};

}  // namespace makiru
