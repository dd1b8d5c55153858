#include "platform/sdk/Sdks.h"

#include "platform/Json.h"
#include "platform/sdk/DesktopAnalytics.h"
#include "platform/sdk/DesktopAppsFlyer.h"

namespace makiru {
namespace {

class DiscardingSdkLog final : public SdkCallLog {
 public:
  void Record(const std::string&, const std::string&, Json) override {}
};

std::shared_ptr<SdkCallLog> Nowhere() {
  static const auto nowhere = std::make_shared<DiscardingSdkLog>();
  return nowhere;
}

// The slot owns the object: a kept reference dangles after Connect or the reset unless another
// owner remains.
template <typename Sdk, typename Fallback>
Sdk& Connected(std::shared_ptr<Sdk>& slot, Fallback make) {
  if (!slot) slot = make();
  return *slot;
}

}  // namespace

std::shared_ptr<EngineAnalytics> Sdks::_engine;
std::shared_ptr<GameAnalyticsSdk> Sdks::_gameAnalytics;
std::shared_ptr<FacebookSdk> Sdks::_facebook;
std::shared_ptr<AppsFlyerSdk> Sdks::_appsFlyer;
const ClassWideReset Sdks::_reset([] {
  _engine.reset();
  _gameAnalytics.reset();
  _facebook.reset();
  _appsFlyer.reset();
});

EngineAnalytics& Sdks::EngineAnalytics() {
  return Connected(_engine, [] {
    return std::make_shared<DesktopEngineAnalytics>(Nowhere(), ServiceSwitch::On);
  });
}

GameAnalyticsSdk& Sdks::GameAnalytics() {
  return Connected(_gameAnalytics,
                   [] { return std::make_shared<DesktopGameAnalytics>(Nowhere(), "", ""); });
}

FacebookSdk& Sdks::Facebook() {
  // Without an application id Init still calls onInitComplete, but IsInitialized stays false.
  return Connected(_facebook, [] { return std::make_shared<DesktopFacebook>(Nowhere(), ""); });
}

AppsFlyerSdk& Sdks::AppsFlyer() {
  return Connected(_appsFlyer,
                   [] { return std::make_shared<DesktopAppsFlyer>(Nowhere(), nullptr); });
}

}  // namespace makiru
