#pragma once
// The flags the league table can show: a sprite per lower-case country code, and a default
// sprite for codes it does not know.
//
//   CountryFlagsContainer flags = CountryFlagsContainer::FromJson(json);   // may throw
//   flags.GetFlag("TR");                         // the sprite of "tr", or the default
//   flags.GetFlag(flags.GetRandomCountryCode()); // a random known flag
//
// Data form, as kept under resources/Leaderboard/CountryFlags.json (the dictionary in the
// two-array form of SerializableDictionary):
//   { "defaultFlag": "Flags/default",
//     "flags": { "m_keys": ["tr", "row"], "m_values": ["Flags/tr", "Flags/row"] } }
//
// A value type; the random code is drawn with the current engine's random numbers.

#include <stdexcept>
#include <string>

#include "kit/SerializableDictionary.h"
#include "platform/Component.h"

namespace makiru {

class CountryFlagsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CountryFlagsDictionary : public SerializableDictionary<std::string, std::string> {};

class CountryFlagsContainer {
 public:
  // Throws CountryFlagsError when the description is not of the form above.
  static CountryFlagsContainer FromJson(const Json& description);

  const CountryFlagsDictionary& Flags() const { return _flags; }
  const std::string& DefaultFlag() const { return _defaultFlag; }

  // An empty code is a caller's mistake: it is logged and looked up as "NaN".
  std::string GetFlag(const std::string& countryCode) const;
  // A code drawn uniformly from the dictionary's keys; "" when it holds none.
  std::string GetRandomCountryCode() const;

 private:
  std::string _defaultFlag;
  CountryFlagsDictionary _flags;
};

}  // namespace makiru
