#pragma once
// The swipe hint: the hand travels along its path until the finger has been dragged more
// than 300 pixels up (or down) on the screen from where it went down.
//
// Template fields: those of PathTutorial and "up" (true: an upward swipe; false by default).

#include "game/PathTutorial.h"
#include "platform/Event.h"

namespace makiru {

class SwipeTutorial : public PathTutorial {
 public:
  static constexpr float SwipePixels = 300;

  void Animate(std::function<void()> onComplete, const std::string& text,
               float speedMultiplier) override;
  void Configure(const Json& fields) override;

  bool Up() const { return _up; }
  void SetUp(bool up) { _up = up; }
  // The screen movement in y the swipe must pass: positive upward, negative downward.
  float SwipeDistance() const { return _up ? SwipePixels : -SwipePixels; }

 protected:
  void StopListening() override;

 private:
  void OnDragInProgress(Vector3 worldDirection, Vector3 screenDirection);

  bool _up = false;
  ScopedConnections _subscriptions;
};

}  // namespace makiru
