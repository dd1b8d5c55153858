#pragma once
// Which backend a run talks to: the deployment settings named on the command line, else the
// default settings file when it exists, else none (the game runs offline). --backend replaces
// the settings' base address; --offline keeps the settings but reports no connection.
//
//   auto choice = ChooseBackend(options);
//   if (auto* error = std::get_if<BackendSettingsError>(&choice)) { ...; return 2; }

#include <optional>
#include <variant>

#include "app/CommandLine.h"
#include "backend/BackendSettings.h"

namespace makiru {

struct BackendChoice {
  std::optional<BackendSettings> settings;  // none: no backend
  bool offline = false;
};

std::variant<BackendChoice, BackendSettingsError> ChooseBackend(const CommandLine& options);

}  // namespace makiru
