#include "app/AutoplayBot.h"

#include <algorithm>
#include <optional>
#include <string>

#include "game/EatableSushiBehaviour.h"
#include "game/EatingEndGameController.h"
#include "game/GameMode.h"
#include "game/LevelController.h"
#include "platform/Engine.h"
#include "platform/ui/EventSystem.h"

namespace makiru {
namespace {

// How quickly a person's finger goes: taps on the board, presses of buttons, swipes.
constexpr double kTapInterval = 0.2;
constexpr double kPressInterval = 0.4;
constexpr double kSwipeInterval = 3.5;  // the mode switch ignores swipes for 3 s after one
constexpr int kSwipeSteps = 6;
// A swipe is a quarter of the screen's height, as on the design screen (600 of 2436 pixels),
// across the middle of the board, so it starts on the board and not on the upgrade panel below
// it at any size; never shorter than the 300 pixels the mode switch asks for, with a margin.
constexpr float kDesignSwipe = 600;
constexpr float kDesignHeight = 2436;
constexpr float kShortestSwipe = 360;

// The share of the board's income now that one more level of an upgrade adds: the board earns
// income × count × (3.2 + 0.1 × (speed - 1)) while touched, so the next income or count level
// adds 1 / its level of it, the next speed level 0.1 / (3.2 + 0.1 × (speed - 1)).
double RelativeGain(const std::string& title, int level) {
  if (title == "Speed") return 0.1 / (3.2 + 0.1 * (level - 1));
  if (title == "Count" || title == "Income") return 1.0 / std::max(level, 1);
  return 0;
}

// The money in the coin bar, as the screen shows it.
std::optional<double> SeenMoney(const std::vector<SeenText>& texts) {
  for (const SeenText& seen : texts)
    if (seen.path.find("CoinBar") != std::string::npos)
      if (auto money = ParseMoneyText(seen.text)) return money;
  return std::nullopt;
}

const SeenButton* WithText(const std::vector<SeenButton>& buttons, const std::string& text) {
  for (const SeenButton& b : buttons)
    if (b.HasText(text)) return &b;
  return nullptr;
}

const SeenButton* OnPath(const std::vector<SeenButton>& buttons, const std::string& part) {
  for (const SeenButton& b : buttons)
    if (b.path.find(part) != std::string::npos) return &b;
  return nullptr;
}

}  // namespace

Vector2 AutoplayBot::Centre() const {
  return {_engine.ScreenWidth() * 0.5f, _engine.ScreenHeight() * 0.5f};
}

void AutoplayBot::Tap(Vector2 position) {
  _engine.Events().PointerDown(position);
  _engine.Events().PointerUp(position);
}

float AutoplayBot::SwipeLength() const {
  return std::max(static_cast<float>(_engine.ScreenHeight()) * kDesignSwipe / kDesignHeight,
                  kShortestSwipe);
}

void AutoplayBot::Swipe(float pixelsUp) {
  const Vector2 start = Centre() - Vector2{0, pixelsUp * 0.5f};
  _gesture.push_back({Touch::Kind::Down, start});
  for (int i = 1; i <= kSwipeSteps; ++i)
    _gesture.push_back({Touch::Kind::Move, start + Vector2{0, pixelsUp * i / kSwipeSteps}});
  _gesture.push_back({Touch::Kind::Up, start + Vector2{0, pixelsUp}});
  _nextSwipe = _clock + kSwipeInterval;
}

void AutoplayBot::BeforeFrame(double frameSeconds) {
  _clock += frameSeconds;
  if (!_gesture.empty()) {
    const Touch touch = _gesture.front();
    _gesture.pop_front();
    EventSystem& events = _engine.Events();
    switch (touch.kind) {
      case Touch::Kind::Down:
        events.PointerDown(touch.position);
        break;
      case Touch::Kind::Move:
        events.PointerMove(touch.position);
        break;
      case Touch::Kind::Up:
        events.PointerUp(touch.position);
        break;
    }
    return;
  }
  // A look that found nothing to press finds nothing again while the screen stays the same.
  if (_clock >= _nextPress && !(_nothingToPress && _screen.Unchanged(_engine))) {
    const std::vector<SeenButton> buttons = SeeButtons(_engine);
    _screen.Note(_engine);
    _nothingToPress = !PressButtons(buttons);
    if (!_nothingToPress) {
      _nextPress = _clock + kPressInterval;
      return;
    }
  }
  if (Eat()) return;
  if (_clock >= _nextTap) {
    Tap(Centre());
    _nextTap = _clock + kTapInterval;
  }
}

bool AutoplayBot::PressButtons(const std::vector<SeenButton>& buttons) {
  auto press = [this](const SeenButton* button) {
    if (!button || !button->interactable) return false;
    Tap(button->centre);
    return true;
  };
  if (press(WithText(buttons, "CLAIM"))) return true;
  if (press(OnPath(buttons, "LevelComplete"))) return true;

  // The upgrades read as a person reads them: title, "lv" level and price on each button; one
  // at its maximum shows neither.
  struct Offer {
    const SeenButton* button;
    double value;  // the share of the income it adds, per unit of money
    double gain;   // the share of the income it adds
    double price;
  };
  std::optional<Offer> best;
  for (const SeenButton& b : buttons)
    for (const char* title : {"Speed", "Count", "Income"}) {
      if (!b.HasText(title)) continue;
      const auto level = b.Level();
      const auto price = b.Amount();
      if (!level || !price) continue;
      const double gain = RelativeGain(title, *level);
      const Offer offer{&b, gain / std::max(*price, 1.0), gain, *price};
      if (!best || offer.value > best->value) best = offer;
    }
  if (!best) return false;

  // Once the level can be finished, an upgrade is worth its price only when it earns that
  // price back before the money for the finish is together: with income r, its payback
  // price / (r × gain) must be shorter than (finish price - money) / r, the wait without it.
  if (const SeenButton* finish = OnPath(buttons, "LevelComplete"))
    if (const auto target = finish->Amount()) {
      const double money = SeenMoney(SeeTexts(_engine)).value_or(0);
      if (best->price / best->gain >= *target - money) return false;
    }
  return press(best->button);
}

bool AutoplayBot::Eat() {
  if (!_eating || !_level) {
    _eating = _engine.FindObjectOfType<EatingEndGameController>();
    _level = _engine.FindObjectOfType<LevelController>();
    _places.clear();
    if (_eating)
      for (EatableSushiBehaviour* place :
           _eating->GetGameObject().GetComponentsInChildren<EatableSushiBehaviour>())
        _places.emplace_back(place);
  }
  const EatingEndGameController* eating = _eating.Get();
  const LevelController* level = _level.Get();
  if (!eating || !level) return false;
  // The plate is counted only when it decides something: while cutting, once a swipe may go.
  const bool cutting = level->Mode() == GameMode::Cutting;
  if (cutting && !(eating->CanEat() && _clock >= _nextSwipe)) return false;
  int filled = 0, places = 0;
  for (const Ref<EatableSushiBehaviour>& place : _places) {
    if (!place) continue;
    ++places;
    filled += place->HasSushi() ? 1 : 0;
  }
  if (cutting) {
    // Go to the plate once it is nearly full, so each visit eats a good plateful.
    if (places > 0 && filled * 10 >= places * 9) {
      Swipe(SwipeLength());
      return true;
    }
    return false;
  }
  if (filled > 0) {
    if (_clock >= _nextTap) {
      Tap(Centre());
      _nextTap = _clock + kTapInterval;
    }
    return true;
  }
  if (_clock >= _nextSwipe) Swipe(-SwipeLength());
  return true;
}

}  // namespace makiru
