/*
 * Reads a text's fields from template data on top of those of Graphic, turning the alignment name
 * into its enum value.
 */
#include "platform/ui/Text.h"

#include <array>
#include <stdexcept>
#include <string_view>

#include "platform/Json.h"

namespace makiru {
namespace {

TextAnchor ParseAlignment(const std::string& name) {
  // Must stay in the order of TextAnchor, because the index found is cast to the enum:
  // "MiddleCenter" is at index 4, the value of TextAnchor::MiddleCenter.
  constexpr std::array<std::string_view, 9> names{"UpperLeft",  "UpperCenter",  "UpperRight",
                                                  "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                  "LowerLeft",  "LowerCenter",  "LowerRight"};
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<TextAnchor>(i);
  throw std::invalid_argument("unknown text alignment \"" + name + "\"");
}

}  // namespace

void Text::Configure(const Json& fields) {
  Graphic::Configure(fields);
  _text = fields.value("text", _text);
  _fontSize = fields.value("fontSize", _fontSize);
  _font = fields.value("font", _font);
  if (fields.contains("alignment"))
    _alignment = ParseAlignment(fields.at("alignment").get<std::string>());
}

}  // namespace makiru
