/*
 * Turns the template's colour object into a lookup from ingredient type to colour. Entries are
 * checked one by one, so a bad entry costs only itself and the rest still load.
 */
#include "game_ui/IngredientColorDictionary.h"

#include "game/IngredientTypeNames.h"
#include "platform/Console.h"
#include "platform/Json.h"

namespace makiru {
namespace {

// Empty unless the value is an array of three or four numbers; with three, alpha becomes 1, so [1,
// 0.45, 0.35] is opaque.
std::optional<Color> ColorFromJson(const Json& json) {
  if (!json.is_array() || json.size() < 3 || json.size() > 4) return std::nullopt;
  for (const Json& channel : json)
    if (!channel.is_number()) return std::nullopt;
  return Color{json[0].get<float>(), json[1].get<float>(), json[2].get<float>(),
               json.size() == 4 ? json[3].get<float>() : 1.0f};
}

}  // namespace

IngredientColorDictionary IngredientColorDictionary::FromJson(const Json& colors) {
  IngredientColorDictionary dictionary;
  if (!colors.is_object()) {
    // Null is what an absent "colors" field arrives as, so it gives an empty dictionary without an
    // error.
    if (!colors.is_null())
      Console::Error("IngredientColorDictionary: the colours must be an object");
    return dictionary;
  }
  for (const auto& [name, value] : colors.items()) {
    const std::optional<IngredientType> type = IngredientTypeFromName(name);
    const std::optional<Color> color = ColorFromJson(value);
    if (!type || !color) {
      Console::Error("IngredientColorDictionary: skipped the entry \"" + name +
                     "\" (an ingredient name with a colour [r, g, b] or [r, g, b, a] is needed)");
      continue;
    }
    dictionary[*type] = *color;
  }
  return dictionary;
}

}  // namespace makiru
