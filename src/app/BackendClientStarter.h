#pragma once
// Starts the backend client on its first frame, after the game's scene (and so the stat
// store) is up: the connectivity monitor, the game settings, the configuration and the
// handshake. It stands in for the backend controller until that controller is part of the
// program; the game's start gate is still opened by BackendGateStandIn.
//
// Without deployment settings there is no backend: the configuration is still made (the
// device id is the installation's), but no handshake starts and the status stays NotStarted.

#include <optional>

#include "backend/BackendSettings.h"
#include "platform/Component.h"

namespace makiru {

class BackendClientStarter : public Component {
 public:
  void SetSettings(std::optional<BackendSettings> settings) { _settings = std::move(settings); }

 protected:
  void Start() override;

 private:
  std::optional<BackendSettings> _settings;
};

}  // namespace makiru
