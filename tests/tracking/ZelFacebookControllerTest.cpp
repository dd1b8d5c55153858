/*
 * Checks the start of the Facebook SDK through its recorded calls: initialization with the app id,
 * then tracking and activation, which follow only when the SDK is initialized. The engine is not
 * advanced here, so the calls are made within Initialize itself.
 */
#include "tracking/ZelFacebookController.h"

#include <gtest/gtest.h>

#include "tracking/TrackingFixture.h"

namespace makiru::tracking_test {
namespace {

using Strings = std::vector<std::string>;
using FacebookTest = TrackingFixture;

TEST_F(FacebookTest, StartUpEnablesTrackingAndActivatesTheApp) {
  ZelFacebookController::Initialize();
  EXPECT_EQ(Calls("facebook"),
            (Strings{R"(Init {"appId":"fb-app"})",
                     R"(SetAdvertiserTrackingEnabled {"enabled":true})", "ActivateApp"}));
  EXPECT_TRUE(
      console.Contains(ConsoleChannel::Info, "[ZelFacebookController] : Facebook activated"));
}

TEST_F(FacebookTest, AFailedInitializationIsLoggedAndActivatesNothing) {
  // An empty app id is what makes the desktop SDK fail to initialize.
  ConnectSdks({.facebookAppId = ""});
  ZelFacebookController::Initialize();
  EXPECT_EQ(Calls("facebook"), (Strings{R"(Init {"appId":""})"}));
  EXPECT_TRUE(console.Contains(ConsoleChannel::Error,
                               "[ZelFacebookController] : Failed to Initialize the Facebook SDK"));
}

TEST_F(FacebookTest, AnSdkAlreadyInitializedIsOnlyActivated) {
  ZelFacebookController::Initialize();
  // Clearing the log leaves the SDK initialized, so the second start shows no Init.
  sdkLog->calls.clear();
  ZelFacebookController::Initialize();
  EXPECT_EQ(Calls("facebook"),
            (Strings{R"(SetAdvertiserTrackingEnabled {"enabled":true})", "ActivateApp"}));
}

}  // namespace
}  // namespace makiru::tracking_test
