#pragma once
// The names of an enumeration's members, for code that turns texts into enumeration values.
// C++ cannot list an enumeration's members, so an enumeration that wants to be read from text
// names them once, next to its definition:
//
//   enum class Upgrades { Speed, Count, Income };
//   template <>
//   struct EnumMembers<Upgrades> {
//     static constexpr std::array<EnumMember<Upgrades>, 3> Members{
//         {{"Speed", Upgrades::Speed}, {"Count", Upgrades::Count}, {"Income", Upgrades::Income}}};
//   };

#include <concepts>
#include <string_view>
#include <type_traits>

namespace makiru {

template <typename T>
struct EnumMember {
  std::string_view name;
  T value;
};

// Left undefined: an enumeration that does not name its members cannot be parsed; the call
// does not compile.
template <typename T>
struct EnumMembers;

template <typename T>
concept NamedEnum = std::is_enum_v<T> && requires {
  { EnumMembers<T>::Members.begin()->name } -> std::convertible_to<std::string_view>;
};

}  // namespace makiru
