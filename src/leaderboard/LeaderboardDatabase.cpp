/*
 * Supplies names and flags for the table's rows from two JSON resources. Each getter first goes
 * through Load, which reads both resources once, so callers need not wait for Awake. The two loads
 * fail independently: bad names leave the built-in list in use, and bad flags leave the container
 * as it was.
 */
#include "leaderboard/LeaderboardDatabase.h"

#include "leaderboard/SceneLinks.h"
#include "platform/Console.h"
#include "platform/Engine.h"
#include "platform/Json.h"

namespace makiru {

std::string LeaderboardDatabase::GetName(bool isPlayer) {
  Load();
  if (isPlayer) return PlayerName;
  // The list cannot be empty here: it starts as the built-in names and LoadNames replaces it only
  // with a list that has entries.
  const int index = GetEngine().Random().Range(0, static_cast<int>(_names.size()));
  return _names[static_cast<std::size_t>(index)];
}

std::string LeaderboardDatabase::GetFlag(bool isPlayer) {
  Load();
  return _countryFlagsContainer.GetFlag(isPlayer ? PlayerCountryCode
                                                 : _countryFlagsContainer.GetRandomCountryCode());
}

void LeaderboardDatabase::Configure(const Json& fields) {
  _countryFlagsPath = ReadPath(fields, "countryFlags", _countryFlagsPath);
  _namesPath = ReadPath(fields, "competitorNames", _namesPath);
}

void LeaderboardDatabase::Load() {
  if (_loaded) return;
  // Set before loading, so a failed resource is reported once and not requested again on every
  // draw.
  _loaded = true;
  LoadCountryFlags();
  LoadNames();
}

const std::vector<std::string>& LeaderboardDatabase::CompetitorNames() {
  Load();
  return _names;
}

const CountryFlagsContainer& LeaderboardDatabase::CountryFlags() {
  Load();
  return _countryFlagsContainer;
}

void LeaderboardDatabase::LoadCountryFlags() {
  // An unset path is a valid choice and is not reported as an error.
  if (_countryFlagsPath.empty()) return;
  const auto json = GetEngine().GetResources().LoadJson(_countryFlagsPath);
  if (!json) {
    Console::Error("LeaderboardDatabase: the country flags \"" + _countryFlagsPath +
                   "\" cannot be loaded; every flag stays empty");
    return;
  }
  try {
    _countryFlagsContainer = CountryFlagsContainer::FromJson(*json);
  } catch (const CountryFlagsError& error) {
    Console::Error("LeaderboardDatabase: the country flags \"" + _countryFlagsPath +
                   "\" are malformed: " + error.what());
  }
}

void LeaderboardDatabase::LoadNames() {
  if (_namesPath.empty()) return;
  const auto json = GetEngine().GetResources().LoadJson(_namesPath);
  // Collected apart from _names, so an unusable file leaves the current list untouched. Entries
  // that are blank or not strings are dropped: ["Luke", "", 7] yields just "Luke".
  std::vector<std::string> loaded;
  if (json && json->is_object() && json->contains("names") && (*json)["names"].is_array())
    for (const Json& name : (*json)["names"])
      if (name.is_string() && !name.get<std::string>().empty())
        loaded.push_back(name.get<std::string>());
  if (loaded.empty()) {
    Console::Error("LeaderboardDatabase: the competitor names \"" + _namesPath +
                   "\" cannot be read as a list of names; the built-in names are used");
    return;
  }
  _names = std::move(loaded);
}

}  // namespace makiru
