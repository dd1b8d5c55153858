#pragma once
// An engine with a scripted HTTP transport, a switchable network and a fake device, for the
// backend client's tests. The client's state is class-wide: the engine's end clears
// it, so every case starts from a client that has never run.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backend/ZelTq.h"
#include "backend/ZelTqConfig.h"
#include "kit/InternetConnectionController.h"
#include "kit/ZelLog.h"
#include "platform/Console.h"
#include "platform/Engine.h"
#include "platform/device/Device.h"
#include "platform/device/Reachability.h"
#include "platform/net/ScriptedHttpClient.h"

namespace makiru::backend_test {

inline constexpr const char* kBaseUrl = "https://backend.test/tracker";
inline constexpr const char* kSecret = "s3cret-key";

// An accepted handshake answer with the given extra members (each starting with a comma).
inline std::string AcceptedAnswer(const std::string& extra = "", long long playerId = 77) {
  return R"({"ServerReturnCode":0,"playerId":)" + std::to_string(playerId) +
         R"(,"gameSettings":"{\"trackProgress\":true,\"minClientVersion\":1.5}")" + extra + "}";
}

class BackendFixture : public ::testing::Test {
 protected:
  BackendFixture()
      : _previousDebugMode(ZelLog::IsDebugModeOn),
        engine(EngineOptions{.http = http, .device = device, .reachability = network}) {
    ZelLog::IsDebugModeOn = true;
    _subscription = ZelTq::StatusChanged.Add(
        [this](InitializationStatus status) { statuses.push_back(status); });
  }
  // The engine's end puts the client's class-wide state back as it was at start.
  ~BackendFixture() override { ZelLog::IsDebugModeOn = _previousDebugMode; }

  // Starts the client as the program does: monitor, game settings, configuration, handshake.
  void StartClient(int gameId = 42) {
    InternetConnectionController::Initialize();
    ZelTq{ZelTqGameSettings("com.example.game", false, false, false)};
    ZelTq::ZelTqTrackerUrl = kBaseUrl;
    ZelTq::Initialize(std::make_shared<ZelTqConfig>(gameId, kSecret));
  }

  // Frames of 0.1 s of real time.
  void Run(double seconds) { engine.Advance(seconds, 0.1); }

  bool Logged(ConsoleChannel channel, const std::string& text) const {
    return console.Contains(channel, text);
  }
  // Whether any console line, on any channel, holds `text`.
  bool AnyLineHolds(const std::string& text) const {
    for (const ConsoleLine& line : console.Lines())
      if (line.text.find(text) != std::string::npos) return true;
    return false;
  }

  std::shared_ptr<ScriptedHttpClient> http = std::make_shared<ScriptedHttpClient>();
  std::shared_ptr<FakeDevice> device = std::make_shared<FakeDevice>();
  std::shared_ptr<FixedReachability> network =
      std::make_shared<FixedReachability>(NetworkReachability::ReachableViaLocalAreaNetwork);
  std::vector<InitializationStatus> statuses;
  Console::Capture console;

 private:
  bool _previousDebugMode;
  ScopedConnection _subscription;

 protected:
  Engine engine;
};

}  // namespace makiru::backend_test
