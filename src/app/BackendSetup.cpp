/*
 * Settles the settings file, loads it, then lets the command-line address replace the loaded one;
 * the first failure is returned as the error.
 */
#include "app/BackendSetup.h"

#include <system_error>

namespace makiru {

std::variant<BackendChoice, BackendSettingsError> ChooseBackend(const CommandLine& options) {
  BackendChoice choice;
  choice.offline = options.offline;
  std::filesystem::path file = options.backendConfig;
  if (file.empty()) {
    const auto fallback = DefaultBackendSettingsPath();
    std::error_code error;
    // With an error_code, exists does not throw; a failed look counts as no file.
    if (!fallback.empty() && std::filesystem::exists(fallback, error)) file = fallback;
  }
  if (file.empty()) {
    if (!options.backendUrl.empty())
      return BackendSettingsError{
          "--backend needs deployment settings with the game id and secret key "
          "(--backend-config FILE)"};
    return choice;
  }
  auto loaded = LoadBackendSettings(file);
  if (auto* error = std::get_if<BackendSettingsError>(&loaded)) return *error;
  BackendSettings settings = std::get<BackendSettings>(std::move(loaded));
  if (!options.backendUrl.empty()) {
    // Paths that begin with a slash get appended to the address, so "host//" is cut to "host"
    // before it is checked and stored.
    std::string url = options.backendUrl;
    while (!url.empty() && url.back() == '/') url.pop_back();
    if (const std::string problem = BaseUrlProblem(url); !problem.empty())
      return BackendSettingsError{"--backend " + problem};
    settings.baseUrl = url;
  }
  choice.settings = std::move(settings);
  return choice;
}

}  // namespace makiru
