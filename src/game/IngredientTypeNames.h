#pragma once
// The names of the ingredient types as level and roll data write them ("Salmon", "Tuna").
//
//   std::optional<IngredientType> type = IngredientTypeFromName("SesameSeeds");
//   IngredientTypeName(IngredientType::Tuna);   // "Tuna"
//
// Names are matched exactly: data that misspells one is reported by its reader, not guessed at.

#include <array>
#include <optional>
#include <string_view>

#include "numbers/EnumMembers.h"
#include "persistence/IngredientType.h"

namespace makiru {

template <>
struct EnumMembers<IngredientType> {
  static constexpr std::array<EnumMember<IngredientType>, 12> Members{
      {{"Asparagus", IngredientType::Asparagus},
       {"Avocado", IngredientType::Avocado},
       {"BroiledEel", IngredientType::BroiledEel},
       {"ChiliSauce", IngredientType::ChiliSauce},
       {"Crab", IngredientType::Crab},
       {"CreamCheese", IngredientType::CreamCheese},
       {"Cucumber", IngredientType::Cucumber},
       {"Mayo", IngredientType::Mayo},
       {"Salmon", IngredientType::Salmon},
       {"SesameSeeds", IngredientType::SesameSeeds},
       {"Shrimp", IngredientType::Shrimp},
       {"Tuna", IngredientType::Tuna}}};
};

inline std::optional<IngredientType> IngredientTypeFromName(std::string_view name) {
  for (const auto& member : EnumMembers<IngredientType>::Members)
    if (member.name == name) return member.value;
  return std::nullopt;
}

inline std::string_view IngredientTypeName(IngredientType type) {
  for (const auto& member : EnumMembers<IngredientType>::Members)
    if (member.value == type) return member.name;
  return "?";
}

}  // namespace makiru
