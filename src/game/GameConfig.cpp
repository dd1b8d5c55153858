/*
 * Defines the shared upgrade switch, on at start and after a reset.
 */
#include "game/GameConfig.h"

namespace makiru {

bool GameConfig::UpgradesAvailable = true;
const ClassWideReset GameConfig::_reset([] { UpgradesAvailable = true; });

}  // namespace makiru
