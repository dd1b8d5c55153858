#pragma once
// Text helpers. ToEnum turns a name, as written in data (an upgrade's title), into the
// enumeration member of that name, ignoring case:
//
//   Upgrades u = StringExtensions::ToEnum<Upgrades>("count");   // Upgrades::Count
//
// A name that is no member is a data error and throws ArgumentException; the name is compared
// as it stands (no trimming, no numbers), so a typo in data is caught rather than guessed at.

#include <string>
#include <string_view>

#include "numbers/EnumMembers.h"
#include "numbers/NumberExceptions.h"

namespace makiru::StringExtensions {

bool EqualsIgnoringCase(std::string_view a, std::string_view b);

template <NamedEnum T>
T ToEnum(std::string_view value) {
  for (const auto& member : EnumMembers<T>::Members) {
    if (EqualsIgnoringCase(member.name, value)) return member.value;
  }
  throw ArgumentException("Requested value '" + std::string(value) +
                          "' is not a member of the enumeration.");
}

}  // namespace makiru::StringExtensions
