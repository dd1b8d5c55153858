/*
 * Keeps what the backend is told about this installation: device facts read once in the
 * constructor, and identifiers, attribution texts, dates and flags that live in the engine's
 * key-value store. Stored values are read afresh at each call, so all instances share them and
 * they outlast the object. The constructor needs a live engine and settles the device id and the
 * first-session mark before it asks for the advertising identifier.
 */
#include "backend/ZelTqConfig.h"

#include <charconv>

#include "backend/StoredTextLimit.h"
#include "kit/DeviceUtility.h"
#include "platform/ClassWideReset.h"
#include "platform/Engine.h"

namespace makiru {

// Shared by all configurations and possibly raised inside the constructor, so a listener has to be
// added before the object is made to hear that raise.
Event<> ZelTqConfig::AdvertisingIdReceived;

namespace {

constexpr const char* kWithheldAdvertisingId = "00000000-0000-0000-0000-000000000000";
const ClassWideReset advertisingIdReset([] { ZelTqConfig::AdvertisingIdReceived.Clear(); });

}  // namespace

ZelTqConfig::ZelTqConfig(int gameId, std::string secretKey)
    : _log("ZelTqConfig", DebugLevels::Debug), _gameId(gameId), _secretKey(std::move(secretKey)) {
  // A saved id wins over a fresh one, so the installation keeps its identity even if the device
  // later reports another.
  _deviceId = SavedDeviceId();
  if (_deviceId.empty()) {
    _deviceId = DeviceUtility::GetDeviceUniqueId();
    SetSavedDeviceId(_deviceId);
  }
  Device& device = Engine::Current().GetDevice();
  _language = device.SystemLanguage();
  _deviceModel = DeviceUtility::GetDeviceModel();
  _deviceOs = DeviceUtility::GetDeviceOs();
  _applicationVersion = device.ApplicationVersion();
  // The key's presence is the mark, not its value, which is 0. The first construction finds no key
  // and writes it; every later one, even in the same run, finds it. The launch time is written
  // only here, so UserAge counts from the first run.
  if (Store().HasKey("tqIsFirstTime")) {
    _isFirstSession = false;
  } else {
    _isFirstSession = true;
    Store().SetInt("tqIsFirstTime", 0);
    SetInitialLaunchTime(DateTimeExtensions::UtcNow());
  }
  // Comes last because it can raise AdvertisingIdReceived, whose listeners may read the fields set
  // above.
  GetAdvertisingId();
}

KeyValueStore& ZelTqConfig::Store() {
  return Engine::Current().Store();
}

// Keeps a key that was never written (nullopt) apart from one stored with an empty text.
std::optional<std::string> ZelTqConfig::ReadText(const char* key) const {
  if (!Store().HasKey(key)) return std::nullopt;
  return Store().GetString(key);
}

// Only a stored 1 is true; a missing key reads as 0 and so as false.
bool ZelTqConfig::ReadFlag(const char* key) const {
  return Store().GetInt(key, 0) == 1;
}

int ZelTqConfig::PlatformId() const {
  // The kit sees this build's target platform, Android, on every machine it runs on.
  constexpr int kAndroid = 2;
  return kAndroid;
}

// Reads major and minor only: "1.4.2" is cut at its second dot to "1.4" and gives 1.4, and "7" has
// no dot and is read whole.
float ZelTqConfig::ClientVersion() const {
  const std::string& text = _applicationVersion;
  const auto firstDot = text.find('.');
  const auto secondDot = firstDot == std::string::npos ? firstDot : text.find('.', firstDot + 1);
  const std::string decimal = text.substr(0, secondDot);
  float value = 0;
  // Reads the leading number and ignores what follows, so "2.5-beta" gives 2.5; a text that does
  // not start with a number gives 0. The device's locale has no effect on the decimal point.
  const auto [ptr, ec] = std::from_chars(decimal.data(), decimal.data() + decimal.size(), value);
  return ec == std::errc() ? value : 0.0f;
}

// Whole days, cut and not rounded: 47 hours count as 1. With no readable launch time the age is 0.
int ZelTqConfig::UserAge() const {
  const auto age = DateTimeExtensions::UtcNow() - InitialLaunchTime();
  return static_cast<int>(std::chrono::duration_cast<std::chrono::days>(age).count());
}

std::optional<std::string> ZelTqConfig::AdvertisingId() const {
  return ReadText("tqAdvertisingId");
}
// A text that StoredTextFits refuses is not written, and the key keeps its earlier value. The
// other setters that make this check behave the same way.
void ZelTqConfig::SetAdvertisingId(const std::string& value) {
  if (StoredTextFits("tqAdvertisingId", value)) Store().SetString("tqAdvertisingId", value);
}
std::optional<std::string> ZelTqConfig::ConversionData() const {
  return ReadText("tqConversionData");
}
void ZelTqConfig::SetConversionData(const std::string& value) {
  if (StoredTextFits("tqConversionData", value)) Store().SetString("tqConversionData", value);
}
std::optional<std::string> ZelTqConfig::RefSource() const {
  return ReadText("tqRefSource");
}
void ZelTqConfig::SetRefSource(const std::string& value) {
  if (StoredTextFits("tqRefSource", value)) Store().SetString("tqRefSource", value);
}
std::optional<std::string> ZelTqConfig::RefCampaign() const {
  return ReadText("tqRefCampaign");
}
void ZelTqConfig::SetRefCampaign(const std::string& value) {
  if (StoredTextFits("tqRefCampaign", value)) Store().SetString("tqRefCampaign", value);
}
std::optional<std::string> ZelTqConfig::RefAdGroup() const {
  return ReadText("tqRefAdGroup");
}
void ZelTqConfig::SetRefAdGroup(const std::string& value) {
  if (StoredTextFits("tqRefAdGroup", value)) Store().SetString("tqRefAdGroup", value);
}
std::optional<std::string> ZelTqConfig::RefCreative() const {
  return ReadText("tqRefCreative");
}
void ZelTqConfig::SetRefCreative(const std::string& value) {
  if (StoredTextFits("tqRefCreative", value)) Store().SetString("tqRefCreative", value);
}
std::optional<std::string> ZelTqConfig::PushToken() const {
  return ReadText("tqPushToken");
}
void ZelTqConfig::SetPushToken(const std::string& value) {
  if (StoredTextFits("tqPushToken", value)) Store().SetString("tqPushToken", value);
}

// A missing or unreadable date counts as now, so callers never have to handle an absent one.
UtcDateTime ZelTqConfig::InitialLaunchTime() const {
  const auto text = ReadText("tqInitialLaunchTime");
  const auto date = text ? DateTimeExtensions::ParseDate(*text) : std::nullopt;
  return date.value_or(DateTimeExtensions::UtcNow());
}
void ZelTqConfig::SetInitialLaunchTime(UtcDateTime value) {
  Store().SetString("tqInitialLaunchTime", DateTimeExtensions::ToLongDateEnGb(value));
}
UtcDateTime ZelTqConfig::LastActiveAt() const {
  const auto text = ReadText("tqLastActiveAt");
  const auto date = text ? DateTimeExtensions::ParseDate(*text) : std::nullopt;
  return date.value_or(DateTimeExtensions::UtcNow());
}
void ZelTqConfig::SetLastActiveAt(UtcDateTime value) {
  Store().SetString("tqLastActiveAt", DateTimeExtensions::ToLongDateEnGb(value));
}

bool ZelTqConfig::IsAttributionUpdated() const {
  return ReadFlag("tqIsAttributionUpdated");
}
void ZelTqConfig::SetIsAttributionUpdated(bool value) {
  Store().SetInt("tqIsAttributionUpdated", value ? 1 : 0);
}
bool ZelTqConfig::IsPushTokenSent() const {
  return ReadFlag("tqIsPushTokenSent");
}
void ZelTqConfig::SetIsPushTokenSent(bool value) {
  Store().SetInt("tqIsPushTokenSent", value ? 1 : 0);
}
std::string ZelTqConfig::SavedDeviceId() const {
  return Store().GetString("tqDeviceId", "");
}
void ZelTqConfig::SetSavedDeviceId(const std::string& value) {
  Store().SetString("tqDeviceId", value);
}
// Set by the handshake routine after the backend has accepted a request that carried the
// identifier.
bool ZelTqConfig::IsAdvertisingIdUpdated() const {
  return ReadFlag("tqAdvertisingIdUpdated");
}
void ZelTqConfig::SetIsAdvertisingIdUpdated(bool value) {
  Store().SetInt("tqAdvertisingIdUpdated", value ? 1 : 0);
}

// Reports "Organic" both when no source was stored and when the stored one is empty.
std::string ZelTqConfig::GetNonEmptyRefSource() const {
  const auto source = RefSource();
  return source && !source->empty() ? *source : "Organic";
}

void ZelTqConfig::GetAdvertisingId() {
  // Platforms without an advertising identifier never answer.
  if (const auto answer = Engine::Current().GetDevice().AdvertisingId())
    OnAdvertisingIdReceived(answer->advertisingId, answer->trackingEnabled, answer->error);
}

void ZelTqConfig::OnAdvertisingIdReceived(const std::string& advertisingId, bool trackingEnabled,
                                          const std::string&) {
  _log.Debug("Advertising Id Received. Id: " + advertisingId +
             ", TrackingEnabled: " + (trackingEnabled ? "True" : "False"));
  // Set before the identifier is looked at, so a wait on this flag also ends when the identifier
  // is withheld.
  _isAdvertisingIdReceived = true;
  // A withheld identifier counts as received but is not announced: the return skips the event.
  if (advertisingId == kWithheldAdvertisingId) {
    SetAdvertisingId("");
    return;
  }
  // Stored before the event is raised, so that listeners can read it through AdvertisingId().
  SetAdvertisingId(advertisingId);
  AdvertisingIdReceived.Raise();
}

}  // namespace makiru
