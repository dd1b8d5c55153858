#pragma once
// The backend's remote settings: the JSON object text of the handshake answer's "settings"
// member, kept in the save data under "settings" so that a run without a connection starts on
// the values of the last online run.
//
//   ZelTqRemoteSettings settings;             // made by ZelTq::RemoteSettings()
//   settings.GetBool("idfaAuthorizationEnabled", true);
//
// It listens to the handshake from construction: a successful handshake brings fresh settings
// (and stores their text); the first WaitingToConnectInternet or Failed status runs the offline
// fallback with the stored copy. A handshake answer without "settings" takes the stored copy
// too, so the readiness gate never stays shut. A "settings" text that is not a JSON object
// counts as no settings, and a key whose value is null as a missing key.
//
// Readings while nothing is held log "VekRemoteSettings did NOT received!" and give the
// default. A key's value converts through its text form: GetInt, GetFloat and GetBool give 0,
// 0 and false for a value that does not read as their kind (1.5 as an int, "yes" as a bool).

#include "backend/InitializationStatus.h"
#include "backend/ZelRemoteSettingsProvider.h"
#include "backend/ZelTqGameSettings.h"

namespace makiru {

class ZelTqRemoteSettings final : public ZelRemoteSettingsProvider {
 public:
  ZelTqRemoteSettings();

  std::vector<std::string> Keys() const override;
  bool HasKey(const std::string& key) const override;
  int GetInt(const std::string& key, int defaultValue) const override;
  float GetFloat(const std::string& key, float defaultValue) const override;
  bool GetBool(const std::string& key, bool defaultValue) const override;
  std::string GetString(const std::string& key, const std::string& defaultValue) const override;
  kit::JsonObject GetObject(const std::string& key,
                            const kit::JsonObject& defaultValue) const override;

  void InitializeInOfflineMode() override;

  static constexpr const char* _remoteSettingsKey = "settings";

 protected:
  const kit::JsonValue* FindForArray(const std::string& key) const override;

 private:
  void VekTqOnInitialized(const kit::JsonObject& parameters, const ZelTqGameSettings& settings);
  void VekTqOnStatusChanged(InitializationStatus status);
  // The value under `key`, logging when nothing is held; nullptr when missing or null.
  const kit::JsonValue* Find(const std::string& key) const;

  kit::JsonObject _settings;
  ScopedConnection _onInitialized;
  ScopedConnection _onStatusChanged;
  bool _offlineTried = false;
};

}  // namespace makiru
