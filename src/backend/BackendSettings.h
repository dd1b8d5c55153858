#pragma once
// The game's identity at its backend, from the deployment settings: a JSON file, by default
// $XDG_CONFIG_HOME/makiru/backend.json (~/.config/makiru/backend.json), for example
//
//   {"base_url": "https://127.0.0.1:8443/tracker", "game_id": 1,
//    "secret_key_file": "game.secret", "ca_file": "ca.pem"}
//
// Members: "base_url" (an https address; a trailing slash is dropped), "game_id" (a whole
// number above 0), the secret key as "secret_key" or read from "secret_key_file" (or, with
// neither, from the environment variable MAKIRU_SECRET_KEY), "ca_file" (the certificate
// authorities to trust instead of the system's), "store_id" (the store identifier; default the
// application id) and "persistent_progress" (bool). Relative paths are relative to the
// settings file. The outside SDKs' keys are strings here too: "appsflyer_dev_key" (a secret),
// "facebook_app_id", "gameanalytics_game_key" and "gameanalytics_secret_key" (a secret); each
// is optional, and an SDK without its key runs without it. Any other member, a missing one or one
// of the wrong kind is an error that names the file, the member and what is wrong - and never
// contains the secret key.

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace makiru {

struct BackendSettings {
  std::filesystem::path source;  // the file the settings came from
  std::string baseUrl;
  int gameId = 0;
  std::string secretKey;  // memory only: never logged, printed or stored
  std::filesystem::path caFile;
  std::optional<std::string> storeId;
  bool persistentProgress = false;
  // The outside SDKs' keys. The two secrets are kept like secretKey.
  std::string appsFlyerDevKey;
  std::string facebookAppId;
  std::string gameAnalyticsGameKey;
  std::string gameAnalyticsSecretKey;
};

struct BackendSettingsError {
  std::string message;
};

using BackendSettingsResult = std::variant<BackendSettings, BackendSettingsError>;

BackendSettingsResult LoadBackendSettings(const std::filesystem::path& file);
// The default settings file; empty when neither XDG_CONFIG_HOME nor HOME is set.
std::filesystem::path DefaultBackendSettingsPath();
// "" when `url` can be a base address, else what is wrong with it.
std::string BaseUrlProblem(const std::string& url);

}  // namespace makiru
