#pragma once
// The hold hint: the hand presses down while a circle grows under the finger, over and over,
// until the next press anywhere on the screen.
//
// Template fields: those of PressHint ("initialScale" is the rest scale of hand and circle)
// and "holdPoint", the path of the circle's object.

#include "game/PressHint.h"

namespace makiru {

class HoldTutorial : public PressHint {
 public:
  void Animate(std::function<void()> onComplete, const std::string& text,
               float speedMultiplier) override;
  void Configure(const Json& fields) override;

  RectTransform* HoldPoint();

 private:
  std::string _holdPointPath;
  Ref<RectTransform> _holdPoint;
};

}  // namespace makiru
