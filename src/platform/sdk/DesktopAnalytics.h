#pragma once
// Desktop stand-ins of the analytics services: the engine's own analytics service, the
// GameAnalytics SDK and the Facebook SDK. Each records every call made of it in an SdkCallLog
// (services "engineanalytics", "gameanalytics", "facebook") and otherwise answers as the real
// service would on a device: the engine's service is on unless made off, the Facebook SDK
// initializes at once, and successfully only with an application id.
//
//   auto log = std::make_shared<JsonLinesSdkLog>(dataDir / "sdk");
//   Sdks::Connect(std::make_shared<DesktopGameAnalytics>(log, gameKey, secretKey));
//
// Keys are kept in memory; the log shows whether a secret was given, never the secret.

#include <memory>
#include <string>

#include "platform/sdk/EngineAnalytics.h"
#include "platform/sdk/FacebookSdk.h"
#include "platform/sdk/GameAnalyticsSdk.h"
#include "platform/sdk/SdkCallLog.h"

namespace makiru {

enum class ServiceSwitch { On, Off };

class DesktopEngineAnalytics final : public EngineAnalytics {
 public:
  DesktopEngineAnalytics(std::shared_ptr<SdkCallLog> log, ServiceSwitch state)
      : _log(std::move(log)), _enabled(state == ServiceSwitch::On) {}
  bool Enabled() const override { return _enabled; }
  void CustomEvent(const std::string& eventName, const Json* parameters) override;

 private:
  std::shared_ptr<SdkCallLog> _log;
  bool _enabled;
};

class DesktopGameAnalytics final : public GameAnalyticsSdk {
 public:
  DesktopGameAnalytics(std::shared_ptr<SdkCallLog> log, std::string gameKey, std::string secretKey)
      : _log(std::move(log)), _gameKey(std::move(gameKey)), _secretKey(std::move(secretKey)) {}
  void SetCustomId(const std::string& customId) override;
  void Initialize() override;
  void NewDesignEvent(const std::string& eventId) override;

 private:
  std::shared_ptr<SdkCallLog> _log;
  std::string _gameKey;
  std::string _secretKey;
};

class DesktopFacebook final : public FacebookSdk {
 public:
  DesktopFacebook(std::shared_ptr<SdkCallLog> log, std::string appId)
      : _log(std::move(log)), _appId(std::move(appId)) {}
  bool IsInitialized() const override { return _initialized; }
  void Init(std::function<void()> onInitComplete,
            std::function<void(bool isGameShown)> onHideGame) override;
  void SetAdvertiserTrackingEnabled(bool enabled) override;
  void ActivateApp() override;

 private:
  std::shared_ptr<SdkCallLog> _log;
  std::string _appId;
  bool _initialized = false;
};

}  // namespace makiru
