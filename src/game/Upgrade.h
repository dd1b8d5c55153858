#pragma once
// The definition of one upgrade as the upgrade panel shows it, read from the data files under
// resources/Upgrades:
//
//   { "title": "Count", "icon": "Icons/Count", "bg": "Bg/Blue", "button": "Buttons/Blue",
//     "maximumLevel": 30 }
//
//   std::optional<Upgrade> upgrade = Upgrade::FromJson(json);   // nullopt, logged, if malformed
//
// The title is the name of an Upgrades member ("Speed", "Count", "Income", any case); the
// sprites are resource names. `costs` and `values` are sized by Setup() and read by nothing
// in the game. The panel may lower MaximumLevel to the economy's limit; it changes the shared
// definition, which lives as long as whoever loaded it.

#include <optional>
#include <string>
#include <vector>

#include "platform/Component.h"

namespace makiru {

struct Upgrade {
  std::string Title;
  std::string Icon;
  std::string BG;
  std::string Button;
  int MaximumLevel = 0;
  std::vector<int> costs;
  std::vector<int> values;
  bool LockCostArraySetup = false;

  // Unless locked, makes `costs` and `values` MaximumLevel zeros; then MaximumLevel follows
  // the length of `costs` and the arrays are locked.
  void Setup();

  // Missing members keep their defaults; a member of the wrong type makes the whole
  // definition unreadable (a console error names it) and yields nullopt.
  static std::optional<Upgrade> FromJson(const Json& json);
};

}  // namespace makiru
