#pragma once
// Who the backend client is when it talks to the backend: the game's id and secret key, the
// device's identifier, model, operating system and language, the platform and environment
// codes, the client version and the user's age in days; and the small values that survive
// restarts in the save data (advertising id, attribution data and referral fields, the
// first-launch and last-active dates, and the one-time report acknowledgements).
//
//   auto config = std::make_shared<ZelTqConfig>(gameId, secretKey);
//   ZelTq::Initialize(config);
//
// Constructed once per run, with a live engine (its store and device services). The device
// identifier is taken from the store ("tqDeviceId") and only asked of the platform when the
// store has none, so it stays the same for the installation. Persisted values are read from
// and written to the store on every access; dates are stored as "05 March 2024" (British
// English long date, no time of day) and read back as midnight UTC, an unreadable or missing
// date reading as now. The secret key is kept in memory only: never logged, never stored.

#include <cstdint>
#include <optional>
#include <string>

#include "kit/DateTimeExtensions.h"
#include "kit/ZelLog.h"
#include "platform/Event.h"

namespace makiru {

class KeyValueStore;

class ZelTqConfig {
 public:
  ZelTqConfig(int gameId, std::string secretKey);

  int GameId() const { return _gameId; }
  const std::string& SecretKey() const { return _secretKey; }
  const std::string& DeviceId() const { return _deviceId; }
  const std::string& DeviceModel() const { return _deviceModel; }
  const std::string& DeviceOs() const { return _deviceOs; }
  const std::string& Language() const { return _language; }
  bool IsFirstSession() const { return _isFirstSession; }
  bool IsAdvertisingIdReceived() const { return _isAdvertisingIdReceived; }
  int AbTestId() const { return _abTestId; }
  void SetAbTestId(int value) { _abTestId = value; }
  int AbTestGroup() const { return _abTestGroup; }
  void SetAbTestGroup(int value) { _abTestGroup = value; }

  // 1 on iOS, 2 on Android (this build's target), otherwise ZelTq::SimulatePlatform.
  int PlatformId() const;
  int Environment() const { return 3; }
  // The application's version read as a decimal number ("1.4" gives 1.4; of "0.1.0" the
  // leading "0.1" is read); 0 when it does not start with one.
  float ClientVersion() const;
  // Whole days since the first launch.
  int UserAge() const;

  std::optional<std::string> AdvertisingId() const;
  void SetAdvertisingId(const std::string& value);
  std::optional<std::string> ConversionData() const;
  void SetConversionData(const std::string& value);
  std::optional<std::string> RefSource() const;
  void SetRefSource(const std::string& value);
  std::optional<std::string> RefCampaign() const;
  void SetRefCampaign(const std::string& value);
  std::optional<std::string> RefAdGroup() const;
  void SetRefAdGroup(const std::string& value);
  std::optional<std::string> RefCreative() const;
  void SetRefCreative(const std::string& value);
  std::optional<std::string> PushToken() const;
  void SetPushToken(const std::string& value);
  UtcDateTime InitialLaunchTime() const;
  void SetInitialLaunchTime(UtcDateTime value);
  UtcDateTime LastActiveAt() const;
  void SetLastActiveAt(UtcDateTime value);
  bool IsAttributionUpdated() const;
  void SetIsAttributionUpdated(bool value);
  bool IsPushTokenSent() const;
  void SetIsPushTokenSent(bool value);
  std::string SavedDeviceId() const;
  void SetSavedDeviceId(const std::string& value);
  bool IsAdvertisingIdUpdated() const;
  void SetIsAdvertisingIdUpdated(bool value);

  // RefSource, or "Organic" when there is none.
  std::string GetNonEmptyRefSource() const;

  void GetAdvertisingId();
  void OnAdvertisingIdReceived(const std::string& advertisingId, bool trackingEnabled,
                               const std::string& error);

  static Event<> AdvertisingIdReceived;

 private:
  static KeyValueStore& Store();
  std::optional<std::string> ReadText(const char* key) const;
  bool ReadFlag(const char* key) const;

  ZelLog _log;
  int _gameId = 0;
  std::string _secretKey;
  std::string _deviceId;
  std::string _deviceModel;
  std::string _deviceOs;
  std::string _language;
  std::string _applicationVersion;
  bool _isFirstSession = false;
  bool _isAdvertisingIdReceived = false;
  int _abTestId = 0;
  int _abTestGroup = 0;
};

}  // namespace makiru
