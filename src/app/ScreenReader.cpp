/*
 * Reads the engine's draw list into buttons and texts a bot can act on, and remembers it to detect
 * change. SeeButtons keeps the buttons whose centre is reachable and attaches the captions below
 * them, which SeenButton then interprets as amounts or levels. ScreenMemory copies the list's
 * state in Note; Unchanged compares against that copy, taking a short path while the engine's
 * interface version stands still.
 */
#include "app/ScreenReader.h"

#include <algorithm>
#include <cctype>

#include "platform/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace makiru {
namespace {

std::string PathOf(const GameObject& object) {
  std::string path = object.Name();
  for (const Transform* t = object.GetTransform().Parent(); t; t = t->Parent())
    path = t->GetGameObject().Name() + "/" + path;
  return path;
}

bool Within(const GameObject& object, const GameObject& ancestor) {
  return object.GetTransform().IsChildOf(ancestor.GetTransform());
}

}  // namespace

// Strips "$", "+" and white space, takes one trailing capital letter as the scale, then accepts
// only digits and full stops. "12.3K" becomes 12.3 * 1000 = 12300, while "1.234.567" has no
// letter, loses its stops and becomes 1234567.
std::optional<double> ParseMoneyText(const std::string& raw) {
  std::string text = raw;
  std::erase_if(text, [](char c) {
    return c == '$' || c == '+' || std::isspace(static_cast<unsigned char>(c));
  });
  if (text.empty()) return std::nullopt;
  double scale = 1;
  switch (text.back()) {
    case 'K':
      scale = 1e3;
      break;
    case 'M':
      scale = 1e6;
      break;
    case 'B':
      scale = 1e9;
      break;
    case 'T':
      scale = 1e12;
      break;
    default:
      break;
  }
  if (scale != 1) text.pop_back();
  // Other letters end here, so a level caption such as "lv3" is not mistaken for an amount; a lone
  // "M" is already empty by now.
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) || c == '.';
      }))
    return std::nullopt;
  // Without a letter the full stops group thousands; with one, the full stop is the decimal.
  if (scale == 1) std::erase(text, '.');
  // Emptiness is tested again because removing the stops can leave nothing, as for a lone ".";
  // "1.2.3K" fails for its second stop.
  if (text.empty() || std::count(text.begin(), text.end(), '.') > 1) return std::nullopt;
  return std::stod(text) * scale;
}

bool SeenButton::HasText(const std::string& text) const {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

std::optional<double> SeenButton::Amount() const {
  for (const std::string& text : texts)
    if (auto amount = ParseMoneyText(text)) return amount;
  return std::nullopt;
}

// At least one digit must follow the prefix: "lv12" gives 12, while "lv" and "lv 3" are passed
// over.
std::optional<int> SeenButton::Level() const {
  for (const std::string& text : texts)
    if (text.size() > 2 && text.rfind("lv", 0) == 0 &&
        std::all_of(text.begin() + 2, text.end(),
                    [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
      return std::stoi(text.substr(2));
  return std::nullopt;
}

// Buttons that cannot be pressed are still returned, with interactable false, so callers must
// check that flag.
std::vector<SeenButton> SeeButtons(Engine& engine) {
  std::vector<SeenButton> seen;
  const std::vector<UiElement>& drawn = engine.Events().DrawList();
  // The pointer hits the topmost element under it: the last one in draw order.
  auto topmostAt = [&drawn](Vector2 point) -> const Graphic* {
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it)
      if (it->IsHitAt(point)) return it->graphic;
    return nullptr;
  };
  // Gathered once for all buttons and in draw order, which is therefore the order of each entry's
  // captions and decides which one Amount and Level find first.
  std::vector<const Text*> texts;
  for (const UiElement& element : drawn)
    if (const auto* text = dynamic_cast<const Text*>(element.graphic)) texts.push_back(text);
  for (const UiElement& element : drawn) {
    if (!element.graphic) continue;
    const GameObject& object = element.graphic->GetGameObject();
    const Button* button = object.GetComponent<Button>();
    if (!button) continue;
    const Vector2 centre = element.screenRect.Center();
    // The topmost hit may be a graphic below the button in the hierarchy, such as its label, and
    // still counts as the button.
    const Graphic* hit = topmostAt(centre);
    if (!hit || !Within(hit->GetGameObject(), object)) continue;  // covered by something else
    SeenButton entry;
    entry.object = &object;
    entry.path = PathOf(object);
    entry.centre = centre;
    entry.interactable = button->IsInteractable();
    for (const Text* text : texts)
      if (Within(text->GetGameObject(), object)) entry.texts.push_back(text->GetText());
    seen.push_back(std::move(entry));
  }
  return seen;
}

std::vector<SeenText> SeeTexts(Engine& engine) {
  std::vector<SeenText> seen;
  for (const UiElement& element : engine.Events().DrawList()) {
    if (!element.drawn || !element.graphic) continue;
    if (const auto* text = dynamic_cast<const Text*>(element.graphic))
      seen.push_back({PathOf(text->GetGameObject()), text->GetText()});
  }
  return seen;
}

// Entries are reused between calls, so each field is set again before the early exit for an
// element without a graphic; otherwise values of an earlier element would linger and spoil the
// comparison in Unchanged.
void ScreenMemory::Read(Engine& engine, std::vector<Seen>& into) {
  const std::vector<UiElement>& drawn = engine.Events().DrawList();
  into.resize(drawn.size());
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    const UiElement& element = drawn[i];
    Seen& seen = into[i];
    seen.graphic = element.graphic;
    seen.screenRect = element.screenRect;
    seen.clipRect = element.clipRect;
    seen.raycastTarget = element.raycastTarget;
    seen.caption = nullptr;
    seen.button = nullptr;
    seen.text.clear();
    seen.pressable = -1;
    if (!element.graphic) continue;
    seen.caption = dynamic_cast<const Text*>(element.graphic);
    if (seen.caption) seen.text = seen.caption->GetText();
    seen.button = element.graphic->GetGameObject().GetComponent<Button>();
    if (seen.button) seen.pressable = seen.button->IsInteractable() ? 1 : 0;
  }
}

void ScreenMemory::Note(Engine& engine) {
  Read(engine, _seen);
  // Read last: laying the interface out to read it may itself have moved elements into place.
  _notedAt = engine.InterfaceVersion();
  _noted = true;
}

// A false result leaves the old note in place, so the caller must call Note to accept the new
// screen.
bool ScreenMemory::Unchanged(Engine& engine) {
  if (!_noted) return false;
  // Nothing has been created, destroyed, moved or switched since the note, so the noted
  // components are alive and only what they show needs a look.
  if (engine.InterfaceVersion() == _notedAt)
    return std::all_of(_seen.begin(), _seen.end(), [](const Seen& seen) {
      return (!seen.caption || seen.caption->GetText() == seen.text) &&
             (!seen.button || (seen.button->IsInteractable() ? 1 : 0) == seen.pressable);
    });
  // The version has moved, but perhaps with no visible effect, so the list is read afresh and
  // compared entry by entry.
  Read(engine, _now);
  if (_now.size() != _seen.size()) return false;
  for (std::size_t i = 0; i < _now.size(); ++i) {
    const Seen& a = _now[i];
    const Seen& b = _seen[i];
    // Noted pointers are compared here but not followed, since their objects may have been
    // destroyed after the note.
    if (a.graphic != b.graphic || a.screenRect != b.screenRect || a.clipRect != b.clipRect ||
        a.raycastTarget != b.raycastTarget || a.pressable != b.pressable || a.text != b.text)
      return false;
  }
  // The screen proved equal, so the note is moved to the current version and the next call can
  // take the short path again.
  _notedAt = engine.InterfaceVersion();
  return true;
}

}  // namespace makiru
