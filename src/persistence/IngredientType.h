#pragma once
// The collectable ingredients. The values are saved (as integers in the collected-ingredients
// list), so they must never be renumbered.

#include <cstdint>
#include <string>

#include "persistence/StatType.h"

namespace makiru {

enum class IngredientType : std::int32_t {
  Asparagus = 0,
  Avocado = 1,
  BroiledEel = 2,
  ChiliSauce = 3,
  Crab = 4,
  CreamCheese = 5,
  Cucumber = 6,
  Mayo = 7,
  Salmon = 8,
  SesameSeeds = 9,
  Shrimp = 10,
  Tuna = 11,
};

template <>
struct StatTypeName<IngredientType> {
  static std::string Get() { return "IngredientType"; }
};

}  // namespace makiru
