#pragma once
// The three things money buys. The names are also the titles of the upgrade definitions in
// data, so a title can be read back with StringExtensions::ToEnum<Upgrades>("Count").

#include <array>

#include "numbers/EnumMembers.h"

namespace makiru {

enum class Upgrades { Speed = 0, Count = 1, Income = 2 };

template <>
struct EnumMembers<Upgrades> {
  static constexpr std::array<EnumMember<Upgrades>, 3> Members{
      {{"Speed", Upgrades::Speed}, {"Count", Upgrades::Count}, {"Income", Upgrades::Income}}};
};

}  // namespace makiru
