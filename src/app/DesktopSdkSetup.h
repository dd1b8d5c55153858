#pragma once
// Connects the desktop stand-ins of the outside SDKs (platform/sdk) for a run: their calls are
// recorded in <data folder>/sdk/<service>.jsonl (nowhere when the save lives in memory), their
// keys come from the deployment settings, and the attribution SDK asks the backend's
// "/conversionData" for the install's conversion data (none without a backend, or offline:
// the install is then organic).
//
//   ConnectDesktopSdks(options);   // after the engine, before the first scene

#include "app/Game.h"

namespace makiru {

void ConnectDesktopSdks(const GameOptions& options);

}  // namespace makiru
