#include "platform/sdk/DesktopAnalytics.h"

#include "platform/Json.h"

namespace makiru {

void DesktopEngineAnalytics::CustomEvent(const std::string& eventName, const Json* parameters) {
  _log->Record("engineanalytics", "CustomEvent",
               Json{{"eventName", eventName}, {"parameters", parameters ? *parameters : Json()}});
}

void DesktopGameAnalytics::SetCustomId(const std::string& customId) {
  _log->Record("gameanalytics", "SetCustomId", Json{{"customId", customId}});
}

void DesktopGameAnalytics::Initialize() {
  _log->Record("gameanalytics", "Initialize",
               Json{{"gameKey", _gameKey}, {"secretKeyGiven", !_secretKey.empty()}});
}

void DesktopGameAnalytics::NewDesignEvent(const std::string& eventId) {
  _log->Record("gameanalytics", "NewDesignEvent", Json{{"eventId", eventId}});
}

void DesktopFacebook::Init(std::function<void()> onInitComplete,
                           std::function<void(bool isGameShown)>) {
  _log->Record("facebook", "Init", Json{{"appId", _appId}});
  // The desktop has nothing that covers the game, so the hide callback is never needed.
  // Without an application id the real SDK cannot start either.
  _initialized = !_appId.empty();
  if (onInitComplete) onInitComplete();
}

void DesktopFacebook::SetAdvertiserTrackingEnabled(bool enabled) {
  _log->Record("facebook", "SetAdvertiserTrackingEnabled", Json{{"enabled", enabled}});
}

void DesktopFacebook::ActivateApp() {
  _log->Record("facebook", "ActivateApp", Json::object());
}

}  // namespace makiru
