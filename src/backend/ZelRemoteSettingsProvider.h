#pragma once
// The reading side of the remote settings: values looked up by key, the two events that say
// when settings arrived, and the initialized flag the game's readiness gate waits for.
//
//   ZelTq::RemoteSettings().DoAfterInitialized([] { OpenTheGate(); });
//   int lives = ZelTq::RemoteSettings().GetInt("lives", 3);
//
// RemoteSettingsReceived(success) is raised at once when settings are taken (true) or found
// missing (false); Initialized(success) one fixed step of scaled time later, under the routine
// key "tqRemoteSettingsInitialization". IsInitialized goes true at the first Initialized and is
// never reset; IsRemoteSettingsReceived is true while usable settings are held. Main thread
// only; needs a live engine (the routine runner).

#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "kit/JsonValue.h"
#include "kit/ZelLog.h"
#include "platform/Event.h"

namespace makiru {
namespace remote_detail {

// A value's text form read as the kind: none when it does not read as one.
std::optional<int> ReadInt(const kit::JsonValue& value);
std::optional<float> ReadFloat(const kit::JsonValue& value);
std::optional<bool> ReadBool(const kit::JsonValue& value);

template <typename T>
std::optional<T> ReadAs(const kit::JsonValue& value) {
  if constexpr (std::is_same_v<T, int>)
    return ReadInt(value);
  else if constexpr (std::is_same_v<T, float>)
    return ReadFloat(value);
  else if constexpr (std::is_same_v<T, bool>)
    return ReadBool(value);
  else if constexpr (std::is_same_v<T, std::string>)
    return value.IsNull() ? std::nullopt : std::optional<std::string>(value.ToText());
  else
    static_assert(sizeof(T) == 0, "GetArray reads int, float, bool or std::string elements");
}

}  // namespace remote_detail

class ZelRemoteSettingsProvider {
 public:
  virtual ~ZelRemoteSettingsProvider() = default;
  ZelRemoteSettingsProvider(const ZelRemoteSettingsProvider&) = delete;
  ZelRemoteSettingsProvider& operator=(const ZelRemoteSettingsProvider&) = delete;

  bool IsInitialized() const { return _isInitialized; }
  bool IsRemoteSettingsReceived() const { return _isRemoteSettingsReceived; }
  // Runs `action` now when initialized, otherwise once at the next Initialized.
  void DoAfterInitialized(std::function<void()> action);

  // The keys of the settings held, in key order; none while nothing is held.
  virtual std::vector<std::string> Keys() const = 0;
  virtual bool HasKey(const std::string& key) const = 0;
  virtual int GetInt(const std::string& key, int defaultValue) const = 0;
  virtual float GetFloat(const std::string& key, float defaultValue) const = 0;
  virtual bool GetBool(const std::string& key, bool defaultValue) const = 0;
  virtual std::string GetString(const std::string& key, const std::string& defaultValue) const = 0;
  virtual kit::JsonObject GetObject(const std::string& key,
                                    const kit::JsonObject& defaultValue) const = 0;
  template <typename T>
  std::vector<T> GetArray(const std::string& key, const std::vector<T>& defaultValue) const;

  // Takes the copy stored by an earlier run, or reports that there is none: for a run whose
  // handshake cannot start or has not succeeded.
  virtual void InitializeInOfflineMode() = 0;

  Event<bool> Initialized;
  Event<bool> RemoteSettingsReceived;

 protected:
  ZelRemoteSettingsProvider();
  void SetRemoteSettingsReceived(bool isSuccess);
  // The value under `key` for GetArray; nullptr when it is missing or nothing is held.
  virtual const kit::JsonValue* FindForArray(const std::string& key) const = 0;

  ZelLog Log;

 private:
  bool _isInitialized = false;
  bool _isRemoteSettingsReceived = false;
};

template <typename T>
std::vector<T> ZelRemoteSettingsProvider::GetArray(const std::string& key,
                                                   const std::vector<T>& defaultValue) const {
  const kit::JsonValue* value = FindForArray(key);
  if (!value) return defaultValue;
  const kit::JsonArray* elements = value->AsArray();
  if (!elements) {
    Log.Error("Incoming object is NOT list!!!!");
    return defaultValue;
  }
  std::vector<T> converted;
  for (const kit::JsonValue& element : *elements)
    if (auto read = remote_detail::ReadAs<T>(element)) converted.push_back(std::move(*read));
  return converted.empty() ? defaultValue : converted;
}

}  // namespace makiru
