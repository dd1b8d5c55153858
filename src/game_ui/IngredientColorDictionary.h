#pragma once
// The colour each collectable ingredient's name is written in, as the scene sets it:
//
//   "colors": { "Crab": [1, 0.45, 0.35, 1], "BroiledEel": [0.55, 0.3, 0.15, 1] }
//
// Keys are IngredientType names as data writes them; an unknown name or a colour that is not
// three or four numbers is reported on the console's error channel and skipped.

#include "kit/SerializableDictionary.h"
#include "persistence/IngredientType.h"
#include "platform/Component.h"
#include "platform/Math.h"

namespace makiru {

class IngredientColorDictionary : public SerializableDictionary<IngredientType, Color> {
 public:
  static IngredientColorDictionary FromJson(const Json& colors);
};

}  // namespace makiru
