#pragma once
// The outside SDKs the program links, reached by the kit's analytics and attribution code.
// The composition root connects the desktop stand-ins (or a test its own); until one is
// connected, each is its desktop stand-in recording into nothing, the engine's analytics
// service on.
//
//   Sdks::Connect(std::make_shared<DesktopAppsFlyer>(log, request));
//   Sdks::AppsFlyer().StartSdk();
//
// The connections are class-wide and go back to the stand-ins when the engine ends. Main
// thread only.

#include <memory>

#include "platform/ClassWideReset.h"
#include "platform/sdk/AppsFlyerSdk.h"
#include "platform/sdk/EngineAnalytics.h"
#include "platform/sdk/FacebookSdk.h"
#include "platform/sdk/GameAnalyticsSdk.h"

namespace makiru {

class Sdks {
 public:
  static makiru::EngineAnalytics& EngineAnalytics();
  static GameAnalyticsSdk& GameAnalytics();
  static FacebookSdk& Facebook();
  static AppsFlyerSdk& AppsFlyer();

  // nullptr puts the stand-in back.
  static void Connect(std::shared_ptr<makiru::EngineAnalytics> sdk) { _engine = std::move(sdk); }
  static void Connect(std::shared_ptr<GameAnalyticsSdk> sdk) { _gameAnalytics = std::move(sdk); }
  static void Connect(std::shared_ptr<FacebookSdk> sdk) { _facebook = std::move(sdk); }
  static void Connect(std::shared_ptr<AppsFlyerSdk> sdk) { _appsFlyer = std::move(sdk); }

 private:
  static std::shared_ptr<makiru::EngineAnalytics> _engine;
  static std::shared_ptr<GameAnalyticsSdk> _gameAnalytics;
  static std::shared_ptr<FacebookSdk> _facebook;
  static std::shared_ptr<AppsFlyerSdk> _appsFlyer;
  static const ClassWideReset _reset;
};

}  // namespace makiru
