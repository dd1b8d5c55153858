#pragma once
// One ingredient a sushi roll can show: its type and the object on the roll that shows it.
//
//   IngredientData{IngredientType::Salmon, &roll.GetTransform().Find("Ingredients/Salmon")
//                                               ->GetGameObject()}
//
// The object belongs to the roll; the handle tests empty once the roll is gone (or when the
// roll's data named no such object).

#include "game/IngredientTypeNames.h"
#include "persistence/IngredientType.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

namespace makiru {

struct IngredientData {
  IngredientType Type = IngredientType::Asparagus;
  Ref<GameObject> Object;
};

}  // namespace makiru
