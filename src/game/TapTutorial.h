#pragma once
// The tap hint: the hand pulses until the next press anywhere on the screen.
//
// Template fields: those of TutorialBase and "initialScale" [x, y, z], the hand's rest scale
// (1, 1, 1 by default). The pulse shrinks the hand to 0.8 of its scale and back, 0.6 s each
// way at speed 1 (0.3 s at speed 2).

#include "game/TutorialBase.h"
#include "platform/Math.h"

namespace makiru {

class TapTutorial : public TutorialBase {
 public:
  void Animate(std::function<void()> onComplete, const std::string& text,
               float speedMultiplier) override;
  void Configure(const Json& fields) override;

  Vector3 InitialScale() const { return _initialScale; }

 protected:
  void StopListening() override;

 private:
  void OnPointerDown(Vector2 position);

  Vector3 _initialScale = Vector3::One();
};

}  // namespace makiru
