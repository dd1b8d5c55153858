/*
 * Fills the remote settings from the handshake answer or, failing that, from the copy an earlier
 * run stored, and serves typed reads from them. Two handlers registered at construction decide the
 * source: a finished handshake replaces the held values and the stored text, while a lost
 * connection loads the stored copy. Either path ends by reporting whether settings were received,
 * and Find, behind every single-key read, gives nothing until that report is positive.
 */
#include "backend/ZelTqRemoteSettings.h"

#include "backend/StoredTextLimit.h"
#include "backend/ZelTq.h"
#include "kit/Json.h"
#include "platform/Engine.h"

namespace makiru {
namespace {

using kit::JsonObject;
using kit::JsonValue;

// The object a settings text holds; none when the text is not a JSON object.
std::optional<JsonObject> ReadSettings(const std::string& text) {
  JsonValue value = kit::Json::Deserialize(text);
  // The object is moved out of the local value, which is not used again.
  if (JsonObject* object = value.AsObject()) return std::move(*object);
  return std::nullopt;
}

}  // namespace

ZelTqRemoteSettings::ZelTqRemoteSettings() {
  _onInitialized = ZelTq::Initialized.Add(
      [this](const JsonObject& parameters, const ZelTqGameSettings& settings) {
        VekTqOnInitialized(parameters, settings);
      });
  _onStatusChanged = ZelTq::StatusChanged.Add(
      [this](InitializationStatus status) { VekTqOnStatusChanged(status); });
}

void ZelTqRemoteSettings::VekTqOnInitialized(const JsonObject& parameters,
                                             const ZelTqGameSettings&) {
  // Both handlers are dropped first, so a later status change cannot put the stored copy over
  // fresh values.
  _onInitialized.Disconnect();
  _onStatusChanged.Disconnect();
  const JsonValue* received = JsonValue::Find(parameters, _remoteSettingsKey);
  if (!received || received->IsNull()) {
    Log.Debug("Server did NOT return any RemoteSettings");
    // Without an answer of its own the provider would wait for ever, and the game with it: a
    // run that has not reported yet takes what the earlier runs left.
    if (!IsInitialized() && !_offlineTried) InitializeInOfflineMode();
    return;
  }
  const std::string text = received->ToText();
  // Checked before parsing and storing, so a text over the limit neither replaces the held values
  // nor the stored copy.
  if (!StoredTextFits(_remoteSettingsKey, text)) {
    if (!IsInitialized() && !_offlineTried) InitializeInOfflineMode();
    return;
  }
  // Parsed before it is stored, so a malformed text cannot overwrite a good copy from an earlier
  // run.
  std::optional<JsonObject> settings = ReadSettings(text);
  if (!settings) {
    Log.Error("The server's \"settings\" is not a JSON object; it is not kept");
    if (!IsInitialized() && !_offlineTried) InitializeInOfflineMode();
    return;
  }
  // The values are in place before the report below, as reads are answered from that moment on.
  _settings = std::move(*settings);
  Engine::Current().Store().SetString(_remoteSettingsKey, text);
  SetRemoteSettingsReceived(true);
}

// Other statuses leave the handler connected. The first of these two disconnects it, but the
// handshake handler stays, so a connection made later still brings fresh settings.
void ZelTqRemoteSettings::VekTqOnStatusChanged(InitializationStatus status) {
  if (status != InitializationStatus::WaitingToConnectInternet &&
      status != InitializationStatus::Failed)
    return;
  _onStatusChanged.Disconnect();
  InitializeInOfflineMode();
}

void ZelTqRemoteSettings::InitializeInOfflineMode() {
  // Set before the outcome is known: a failed attempt also counts, and a later handshake without
  // usable settings does not try again.
  _offlineTried = true;
  const std::optional<std::string> stored =
      Engine::Current().Store().FindString(_remoteSettingsKey);
  // A copy stored before texts had a limit is not read either.
  const bool usable = stored && StoredTextFits(_remoteSettingsKey, *stored);
  std::optional<JsonObject> settings = usable ? ReadSettings(*stored) : std::nullopt;
  if (!settings) {
    if (usable) Log.Error("The stored remote settings are not a JSON object; they are not used");
    // Reported even though nothing was found, so that the attempt has an outcome.
    SetRemoteSettingsReceived(false);
    return;
  }
  _settings = std::move(*settings);
  SetRemoteSettingsReceived(true);
}

// The pointer goes into the held settings, so it must not be kept across a handshake that replaces
// them. A null value counts as missing.
const JsonValue* ZelTqRemoteSettings::Find(const std::string& key) const {
  if (!IsRemoteSettingsReceived()) {
    Log.Error("VekRemoteSettings did NOT received!");
    return nullptr;
  }
  const JsonValue* value = _settings.Find(key);
  return value && !value->IsNull() ? value : nullptr;
}

const JsonValue* ZelTqRemoteSettings::FindForArray(const std::string& key) const {
  return Find(key);
}

// Skips null values so that the list agrees with HasKey. Before settings are received it is empty,
// without the error that Find logs.
std::vector<std::string> ZelTqRemoteSettings::Keys() const {
  std::vector<std::string> keys;
  if (!IsRemoteSettingsReceived()) return keys;
  for (const auto& [key, value] : _settings)
    if (!value.IsNull()) keys.push_back(key);
  return keys;
}

bool ZelTqRemoteSettings::HasKey(const std::string& key) const {
  return Find(key) != nullptr;
}

// The default stands in only for a missing key. With a default of 5, a missing key gives 5, but a
// stored 1.5 does not read as an int and gives 0.
int ZelTqRemoteSettings::GetInt(const std::string& key, int defaultValue) const {
  const JsonValue* value = Find(key);
  return value ? remote_detail::ReadInt(*value).value_or(0) : defaultValue;
}

float ZelTqRemoteSettings::GetFloat(const std::string& key, float defaultValue) const {
  const JsonValue* value = Find(key);
  return value ? remote_detail::ReadFloat(*value).value_or(0) : defaultValue;
}

bool ZelTqRemoteSettings::GetBool(const std::string& key, bool defaultValue) const {
  const JsonValue* value = Find(key);
  return value ? remote_detail::ReadBool(*value).value_or(false) : defaultValue;
}

std::string ZelTqRemoteSettings::GetString(const std::string& key,
                                           const std::string& defaultValue) const {
  const JsonValue* value = Find(key);
  return value ? value->ToText() : defaultValue;
}

// Unlike the number and bool reads, a value of the wrong kind gives the default here, not an empty
// result. The object is returned as a copy.
JsonObject ZelTqRemoteSettings::GetObject(const std::string& key,
                                          const JsonObject& defaultValue) const {
  const JsonValue* value = Find(key);
  const JsonObject* object = value ? value->AsObject() : nullptr;
  return object ? *object : defaultValue;
}

}  // namespace makiru
