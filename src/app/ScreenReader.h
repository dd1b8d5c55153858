#pragma once
// What a player can see of the interface: the buttons on screen that a finger could press
// now, with their captions and where to press them, and the texts drawn on screen (the money
// in the coin bar). The autoplay bot looks at the game only through this and acts only through
// pointer input. Only texts that are drawn count: a caption whose graphic is switched off (an
// upgrade's "MAX" beside its price) is not seen.
//
// A ScreenMemory notes what a look could read and tells later, for much less than a look,
// whether the screen still shows exactly that; a bot that found nothing to do need not look
// again until it does not.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/ui/Rect.h"

namespace makiru {

class Button;
class Engine;
class GameObject;
class Graphic;
class Text;

struct SeenButton {
  const GameObject* object = nullptr;
  // The button's own name and its ancestors', outermost first ("GameOverPanel/.../Claim").
  std::string path;
  Vector2 centre;
  bool interactable = false;
  std::vector<std::string> texts;  // captions under the button, in hierarchy order

  bool HasText(const std::string& text) const;
  // The first caption that reads as a money amount ("28", "9.999", "12.3K", "6.5M").
  std::optional<double> Amount() const;
  // The level shown as "lv<N>", if any.
  std::optional<int> Level() const;
};

struct SeenText {
  // The text's own object name and its ancestors', outermost first ("CurrencyCanvas/.../Amount").
  std::string path;
  std::string text;
};

// The buttons drawn on screen whose centre the pointer would hit (not covered by anything).
std::vector<SeenButton> SeeButtons(Engine& engine);

// Every text drawn on screen, in draw order.
std::vector<SeenText> SeeTexts(Engine& engine);

// Everything SeeButtons and SeeTexts read: each drawn element (graphic, place, clip, whether it
// takes the pointer), the caption of each drawn text and whether each drawn button can be
// pressed.
class ScreenMemory {
 public:
  void Note(Engine& engine);
  // The screen shows what was last noted; false before the first note.
  bool Unchanged(Engine& engine);

 private:
  struct Seen {
    const Graphic* graphic;
    const Text* caption;
    const Button* button;
    Rect screenRect;
    Rect clipRect;
    bool raycastTarget;
    // Whether the button on the graphic's object can be pressed (1, 0), -1 for no button.
    int pressable;
    std::string text;  // a text's caption
  };
  static void Read(Engine& engine, std::vector<Seen>& into);

  bool _noted = false;
  // Engine::InterfaceVersion when noted: while it stands only captions and buttons can differ.
  std::uint64_t _notedAt = 0;
  std::vector<Seen> _seen;
  std::vector<Seen> _now;
};

// "28" → 28, "9.999" → 9999, "12.3K" → 12300, "$1.5M" → 1500000; nothing for other texts.
std::optional<double> ParseMoneyText(const std::string& text);

}  // namespace makiru
