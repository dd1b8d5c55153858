#pragma once
// A bot that plays as a person would, for headless runs: it looks at what is on screen and
// acts only through pointer input, like a finger.
//
// Each frame, in this order of preference: it claims the reward of the game-over panel;
// buys the level-complete button; buys the upgrade that pays best once it can afford it (once
// the level-complete price is shown, only while the upgrade earns its price back before the
// money for that price is together, so that each purchase shortens the wait); when the plate
// allows, swipes up to the plate, taps until the plate is empty and swipes back; and otherwise
// taps the board steadily so the blades keep their touch speed. Between two presses of a
// button it waits as a person would. Once a look has found nothing to press it looks again only
// when the screen has changed, which gives the same decisions for much less work.

#include <deque>
#include <optional>

#include "app/ScreenReader.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace makiru {

class EatableSushiBehaviour;
class EatingEndGameController;
class Engine;
class LevelController;

class AutoplayBot {
 public:
  explicit AutoplayBot(Engine& engine) : _engine(engine) {}

  // Decides and queues this frame's pointer input; call before each Step.
  void BeforeFrame(double frameSeconds);

 private:
  struct Touch {
    enum class Kind { Down, Move, Up } kind;
    Vector2 position;
  };

  bool PressButtons(const std::vector<SeenButton>& buttons);
  bool Eat();
  void Tap(Vector2 position);
  // Pixels up the screen (y grows upwards), centred on the screen's middle.
  void Swipe(float pixelsUp);
  float SwipeLength() const;
  Vector2 Centre() const;

  Engine& _engine;
  std::deque<Touch> _gesture;  // one step per frame, for drags
  double _clock = 0;
  double _nextPress = 0;
  double _nextTap = 0;
  double _nextSwipe = 0;
  // What the last look saw, and whether it found nothing to press.
  ScreenMemory _screen;
  bool _nothingToPress = false;
  // The level's plate as last found; looked up again when the level is replaced.
  Ref<EatingEndGameController> _eating;
  Ref<LevelController> _level;
  std::vector<Ref<EatableSushiBehaviour>> _places;
};

}  // namespace makiru
