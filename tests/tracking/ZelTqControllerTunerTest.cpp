/*
 * Checks that a quality level, taken from the local store or from the server's answer, ends up as
 * the display's resolution once the controller has run. Each test prepares the HTTP answer before
 * it adds the controller and lets time pass. The results are then read from the display, the store
 * and the shared live tuner.
 */
#include <gtest/gtest.h>

#include "backend/BackendFixture.h"
#include "backend/ZelTqLiveTune.h"
#include "platform/GameObject.h"
#include "tracking/ZelTqController.h"

namespace makiru::backend_test {
namespace {

class ControllerAndTuner : public BackendFixture {
 protected:
  ZelTqController& Create() {
    BackendSettings settings;
    settings.baseUrl = kBaseUrl;
    settings.gameId = 42;
    settings.secretKey = kSecret;
    return engine.CreateGameObject("ZelTqController").AddComponent<ZelTqController>(settings);
  }
  static std::string Answer() {
    return R"({"ServerReturnCode":0,"playerId":77,"gameSettings":"{\"liveTuneEnabled\":true}"})";
  }
};

TEST_F(ControllerAndTuner, AStoredLevelSetsTheResolutionAndADestroyedControllerHearsNoMore) {
  engine.Store().SetInt("qualitySetting", 7);
  http->Answer(200, Answer());
  ZelTqController& controller = Create();
  Run(1);
  // 15/18 of 1125 x 2436: 937.5 rounds to the even 938.
  EXPECT_EQ(engine.GetDisplay().CurrentResolution(), (Resolution{938, 2030}));
  EXPECT_TRUE(ZelTq::LiveTune()->IsTuningCompleted());

  engine.Destroy(controller.GetGameObject());
  Run(0.2);
  // Another level would resize the display if the destroyed controller still listened, so an
  // unchanged 938 x 2030 shows that it does not.
  ZelTq::LiveTune()->SetQualitySetting(1);
  EXPECT_EQ(engine.GetDisplay().CurrentResolution(), (Resolution{938, 2030}))
      << "the destroyed controller's subscription was ended";
}

TEST_F(ControllerAndTuner, TheServersLevelSetsTheResolution) {
  http->Answer(200, R"({"ServerReturnCode":0,"playerId":77,"qualitySetting":4,)"
                    R"("gameSettings":"{\"liveTuneEnabled\":true}"})");
  Create();
  Run(1);
  // 12/18 of 1125 x 2436.
  EXPECT_EQ(engine.GetDisplay().CurrentResolution(), (Resolution{750, 1624}));
  // The server's level is applied without being saved: the key stays absent.
  EXPECT_FALSE(engine.Store().HasKey("qualitySetting"));
}

}  // namespace
}  // namespace makiru::backend_test
