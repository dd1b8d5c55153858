#pragma once
// The hold hint: the hand presses down while a circle grows under the finger, over and over,
// until the next press anywhere on the screen.
//
// Template fields: those of TutorialBase, "holdPoint" (the path of the circle's object) and
// "initialScale" [x, y, z], the rest scale of hand and circle (1, 1, 1 by default).

#include "game/TutorialBase.h"
#include "platform/Math.h"

namespace makiru {

class HoldTutorial : public TutorialBase {
 public:
  void Animate(std::function<void()> onComplete, const std::string& text,
               float speedMultiplier) override;
  void Configure(const Json& fields) override;

  RectTransform* HoldPoint();

 protected:
  void StopListening() override;

 private:
  void OnPointerDown(Vector2 position);

  std::string _holdPointPath;
  Ref<RectTransform> _holdPoint;
  Vector3 _initialScale = Vector3::One();
};

}  // namespace makiru
