#pragma once
// A text in the world: a line drawn at its object's position, facing the screen, that moves
// with the object (the floating money texts of cuts, labels over objects).
//
//   auto& label = object.AddComponent<TextRenderer>();
//   label.SetText("+$12");
//   label.SetHeight(0.4f);                      // letters 0.4 world units tall
//   label.SetColor({1, 0.85f, 0.2f, 1});
//
// Template data:
//   { "type": "TextRenderer", "text": "+$1", "height": 0.4, "color": [1, 1, 1, 1],
//     "outline": true, "bold": true }
//
// The height is in world units at the object's position and scales with the object's scale,
// so a scale tween makes the text pop; the text is centred on the object. `outline` draws a
// dark rim so that the text reads on any background.

#include <string>

#include "platform/Component.h"
#include "platform/Math.h"

namespace makiru {

class TextRenderer final : public Component {
 public:
  const std::string& GetText() const { return _text; }
  void SetText(std::string text) { _text = std::move(text); }
  float Height() const { return _height; }
  void SetHeight(float height) { _height = height < 0 ? 0 : height; }
  makiru::Color Color() const { return _color; }
  void SetColor(makiru::Color color) { _color = color; }
  bool Outline() const { return _outline; }
  void SetOutline(bool outline) { _outline = outline; }
  bool Bold() const { return _bold; }
  void SetBold(bool bold) { _bold = bold; }

  // Fields as in the header's example.
  void Configure(const Json& fields) override;

 private:
  std::string _text;
  float _height = 0.5f;
  makiru::Color _color = makiru::Color::White();
  bool _outline = true;
  bool _bold = true;
};

}  // namespace makiru
