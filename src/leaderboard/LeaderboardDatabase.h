#pragma once
// Where the league table's made-up competitors come from: a name and a country flag drawn at
// random for every competitor row, and the fixed name and flag of the player's row.
//
//   database.GetName(false);   // e.g. "Hannah" (repeats are possible)
//   database.GetName(true);    // "YOU"
//   database.GetFlag(true);    // the flag of the country code "row"
//
// Template data:
//   { "type": "LeaderboardDatabase", "countryFlags": "Leaderboard/CountryFlags",
//     "competitorNames": "Leaderboard/CompetitorNames" }
// Both are resource paths, loaded when the component wakes. The names file holds
// { "names": [ ... ] }; without one (or when it cannot be read) the built-in `names` are
// used. Flags that cannot be loaded leave an empty container, whose every flag is "".
// Draws use the engine's random numbers.

#include <string>
#include <vector>

#include "leaderboard/CountryFlagsContainer.h"
#include "platform/Component.h"

namespace makiru {

class LeaderboardDatabase final : public Component {
 public:
  static inline const std::vector<std::string> names{
      "Luke",   "Marianna", "Wilson",     "Annabel", "Marshall", "Dawson",   "Anderson",
      "Jake",   "Ainsley",  "Jacqueline", "Pierre",  "Princess", "Ireland",  "Sam",
      "Maximo", "David",    "Hannah",     "Kristin", "Lia",      "Christine"};
  static constexpr const char* PlayerName = "YOU";
  static constexpr const char* PlayerCountryCode = "row";

  std::string GetName(bool isPlayer);
  std::string GetFlag(bool isPlayer);

  // The names competitors are drawn from: the loaded list, or `names`.
  const std::vector<std::string>& CompetitorNames();
  const CountryFlagsContainer& CountryFlags();

  void Configure(const Json& fields) override;

 protected:
  void Awake() override { Load(); }

 private:
  // The table draws from the database while its panel is still inactive, before Awake.
  void Load();
  void LoadCountryFlags();
  void LoadNames();

  std::string _countryFlagsPath;
  std::string _namesPath;
  std::vector<std::string> _names = names;
  CountryFlagsContainer _countryFlagsContainer;
  bool _loaded = false;
};

}  // namespace makiru
