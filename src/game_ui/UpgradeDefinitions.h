#pragma once
// The upgrade definitions the panel offers: every JSON file in the "Upgrades" folder of the
// resources, read with Upgrade::FromJson, in the order of their file names (Count.json,
// Income.json, Speed.json), which is the order of the buttons. Dropping a file into the folder
// adds a button; no listing needs to be kept in step.
//
//   for (Upgrade& upgrade : LoadUpgradeDefinitions(engine.GetResources())) ...
//
// A file that cannot be read, or whose definition is malformed, is reported on the console's
// error channel and left out; a missing folder is reported and yields no definitions.

#include <vector>

#include "game/Upgrade.h"
#include "platform/Resources.h"

namespace makiru {

inline constexpr const char* UpgradesResourcePath = "Upgrades";

std::vector<Upgrade> LoadUpgradeDefinitions(const Resources& resources);

}  // namespace makiru
