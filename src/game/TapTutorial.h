#pragma once
// The tap hint: the hand pulses until the next press anywhere on the screen.
//
// Template fields: those of PressHint. The pulse shrinks the hand to 0.8 of its scale and
// back, 0.6 s each way at speed 1 (0.3 s at speed 2).

#include "game/PressHint.h"

namespace makiru {

class TapTutorial : public PressHint {
 public:
  void Animate(std::function<void()> onComplete, const std::string& text,
               float speedMultiplier) override;
};

}  // namespace makiru
