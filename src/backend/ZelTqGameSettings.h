#pragma once
// The game's settings at the backend: event tokens, the minimum client version, the store id
// and feature switches. The first copy comes from the deployed game; the handshake's copy
// from the server is merged into it with CopyFrom.
//
//   ZelTqGameSettings settings("com.example.game", false, false, true);
//   if (auto server = ZelTqGameSettings::FromJson(text)) settings.CopyFrom(*server);
//
// CopyFrom takes each event string and the store id only when the other copy has one, the
// minimum version only when it is not 0, and the six flags always (a flag the server leaves
// out becomes false); PersistentProgressEnabled is never merged. A value type.

#include <optional>
#include <string>

namespace makiru {

class ZelTqGameSettings {
 public:
  ZelTqGameSettings() = default;
  ZelTqGameSettings(std::string appStoreId, bool legacyMarketingEnabled, bool subscriptionEnabled,
                    bool persistentProgressEnabled);

  // Reads the members named as the JSON fields; none when the text is not a JSON object.
  // Missing members keep their defaults (no string, 0, false).
  static std::optional<ZelTqGameSettings> FromJson(const std::string& text);

  void CopyFrom(const ZelTqGameSettings& other);

  const std::optional<std::string>& AdjustFirstOpenEventToken() const {
    return adjustFirstOpenEvent;
  }
  const std::optional<std::string>& AdjustFirstLevelCompletedEvent() const {
    return adjustFirstLevelCompletedEvent;
  }
  const std::optional<std::string>& AdjustInterstitialAttemptEvent() const {
    return adjustInterstitialAttemptEvent;
  }
  const std::optional<std::string>& AdjustInterstitialShowEvent() const {
    return adjustInterstitialShowEvent;
  }
  const std::optional<std::string>& AdjustRewardedShowEvent() const {
    return adjustRewardedShowEvent;
  }
  const std::optional<std::string>& AdjustPaymentInitEventToken() const {
    return adjustPaymentInitEvent;
  }
  const std::optional<std::string>& AdjustGiftEventToken() const { return adjustGiftEvent; }
  float MinClientVersion() const { return minClientVersion; }
  std::string AppStoreId() const { return appStoreId.value_or(""); }
  bool TrackProgress() const { return trackProgress; }
  bool PushEnabled() const { return pushEnabled; }
  bool LiveTuneEnabled() const { return liveTuneEnabled; }
  bool SubscriptionEnabled() const { return subscriptionEnabled; }
  bool LeaderboardEnabled() const { return leaderboardEnabled; }
  bool LegacyMarketingEnabled() const { return legacyMarketingEnabled; }
  bool PersistentProgressEnabled() const { return _persistentProgressEnabled; }

  // The fields, named as in the server's JSON text.
  std::optional<std::string> adjustFirstOpenEvent;
  std::optional<std::string> adjustFirstLevelCompletedEvent;
  std::optional<std::string> adjustInterstitialAttemptEvent;
  std::optional<std::string> adjustInterstitialShowEvent;
  std::optional<std::string> adjustRewardedShowEvent;
  std::optional<std::string> adjustPaymentInitEvent;
  std::optional<std::string> adjustGiftEvent;
  float minClientVersion = 0;
  std::optional<std::string> appStoreId;
  bool trackProgress = false;
  bool pushEnabled = false;
  bool liveTuneEnabled = false;
  bool subscriptionEnabled = false;
  bool leaderboardEnabled = false;
  bool legacyMarketingEnabled = false;

 private:
  bool _persistentProgressEnabled = false;
};

}  // namespace makiru
