#pragma once
// A line or block of text in a rectangle, in a colour, a font size and an alignment; the
// renderer lays the glyphs out. GetText/SetText carry the string (a member named Text would
// clash with the class's own name).
//
//   auto& label = object.AddComponent<Text>();
//   label.SetText("$1.2K");
//   label.SetFontSize(64);
//   label.SetAlignment(TextAnchor::MiddleCenter);
//
// Like every graphic it is hit by the pointer over its whole rectangle while RaycastTarget is
// set, whatever the string's extent.

#include <string>

#include "platform/ui/Graphic.h"

namespace makiru {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class Text final : public Graphic {
 public:
  const std::string& GetText() const { return _text; }
  void SetText(std::string text) { _text = std::move(text); }
  int FontSize() const { return _fontSize; }
  void SetFontSize(int size) { _fontSize = size; }
  TextAnchor Alignment() const { return _alignment; }
  void SetAlignment(TextAnchor alignment) { _alignment = alignment; }
  // The font's resource name; empty for the renderer's default font.
  const std::string& Font() const { return _font; }
  void SetFont(std::string font) { _font = std::move(font); }

  // Fields of Graphic and "text", "fontSize", "alignment" (a TextAnchor name such as
  // "MiddleCenter"), "font".
  void Configure(const Json& fields) override;

 private:
  std::string _text;
  std::string _font;
  int _fontSize = 14;
  TextAnchor _alignment = TextAnchor::UpperLeft;
};

}  // namespace makiru
