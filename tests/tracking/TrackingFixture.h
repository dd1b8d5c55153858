#pragma once
// An engine with a scripted HTTP transport, a fake device and the outside SDKs as desktop
// stand-ins recording into memory, for the analytics and attribution tests. The handshake is
// made as the program makes it, answered by the script.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backend/ZelTq.h"
#include "backend/ZelTqConfig.h"
#include "kit/InternetConnectionController.h"
#include "kit/ZelLog.h"
#include "platform/Console.h"
#include "platform/Engine.h"
#include "platform/Json.h"
#include "platform/device/Device.h"
#include "platform/device/Reachability.h"
#include "platform/net/ScriptedHttpClient.h"
#include "platform/sdk/DesktopAnalytics.h"
#include "platform/sdk/DesktopAppsFlyer.h"
#include "platform/sdk/SdkCallLog.h"
#include "platform/sdk/Sdks.h"

namespace makiru::tracking_test {

inline std::string AcceptedAnswer(long long playerId = 77) {
  return R"({"ServerReturnCode":0,"playerId":)" + std::to_string(playerId) +
         R"(,"gameSettings":"{}"})";
}

struct SdkOptions {
  ServiceSwitch engineAnalytics = ServiceSwitch::On;
  std::string facebookAppId = "fb-app";
  ConversionDataRequest conversionData = nullptr;
};

class TrackingFixture : public ::testing::Test {
 protected:
  explicit TrackingFixture(std::filesystem::path storePath = {})
      : _previousDebugMode(ZelLog::IsDebugModeOn),
        engine(EngineOptions{
            .storePath = storePath, .http = http, .device = device, .reachability = network}) {
    ZelLog::IsDebugModeOn = true;
    ConnectSdks({});
  }
  ~TrackingFixture() override { ZelLog::IsDebugModeOn = _previousDebugMode; }

  void ConnectSdks(SdkOptions options) {
    Sdks::Connect(std::make_shared<DesktopEngineAnalytics>(sdkLog, options.engineAnalytics));
    Sdks::Connect(std::make_shared<DesktopGameAnalytics>(sdkLog, "game-key", "ga-secret"));
    Sdks::Connect(std::make_shared<DesktopFacebook>(sdkLog, options.facebookAppId));
    Sdks::Connect(std::make_shared<DesktopAppsFlyer>(sdkLog, std::move(options.conversionData)));
  }

  // The client's configuration and handshake, as the backend controller starts them; the
  // script answers the handshake with `answer`.
  void StartClient(const std::string& answer = AcceptedAnswer()) {
    http->Answer(200, answer);
    InternetConnectionController::Initialize();
    ZelTq{ZelTqGameSettings("com.example.game", false, false, false)};
    ZelTq::ZelTqTrackerUrl = "https://backend.test/tracker";
    ZelTq::Initialize(std::make_shared<ZelTqConfig>(42, "s3cret-key"));
  }

  void Run(double seconds) { engine.Advance(seconds, 0.1); }

  // The calls recorded for one service, as "Call" or "Call args-json".
  std::vector<std::string> Calls(const std::string& service) const {
    std::vector<std::string> result;
    for (const SdkCall& call : sdkLog->Of(service))
      result.push_back(call.args.empty() ? call.call : call.call + " " + call.args.dump());
    return result;
  }

  std::shared_ptr<ScriptedHttpClient> http = std::make_shared<ScriptedHttpClient>();
  std::shared_ptr<FakeDevice> device = std::make_shared<FakeDevice>();
  std::shared_ptr<FixedReachability> network =
      std::make_shared<FixedReachability>(NetworkReachability::ReachableViaLocalAreaNetwork);
  std::shared_ptr<RecordingSdkLog> sdkLog = std::make_shared<RecordingSdkLog>();
  Console::Capture console;

 private:
  bool _previousDebugMode;

 protected:
  Engine engine;
};

}  // namespace makiru::tracking_test
