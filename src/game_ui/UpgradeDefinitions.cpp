/*
 * Collects the names of the JSON files in the upgrades folder, sorts them, then loads and parses
 * each one in that order. A bad file costs only its own entry, while an error in listing the
 * folder gives an empty result.
 */
#include "game_ui/UpgradeDefinitions.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/Console.h"
#include "platform/Json.h"

namespace makiru {

std::vector<Upgrade> LoadUpgradeDefinitions(const Resources& resources) {
  const std::filesystem::path folder = resources.Root() / UpgradesResourcePath;
  std::vector<std::string> names;
  std::error_code error;
  // The error_code overloads report a missing folder through error instead of throwing; the check
  // after the loop handles it.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    if (it->is_regular_file() && it->path().extension() == ".json")
      names.push_back(it->path().stem().string());
  }
  if (error) {
    Console::Error("Upgrades: the definitions folder " + folder.string() +
                   " cannot be read: " + error.message());
    return {};
  }
  // Directory iteration has no guaranteed order, so without the sort the buttons could change
  // places.
  std::sort(names.begin(), names.end());

  std::vector<Upgrade> upgrades;
  for (const std::string& name : names) {
    const std::string path = std::string(UpgradesResourcePath) + "/" + name;
    const std::optional<Json> json = resources.LoadJson(path);
    if (!json) continue;  // LoadJson has reported why
    if (std::optional<Upgrade> upgrade = Upgrade::FromJson(*json)) {
      upgrades.push_back(std::move(*upgrade));
    } else {
      Console::Error("Upgrades: the definition " + path + " is left out");
    }
  }
  return upgrades;
}

}  // namespace makiru
