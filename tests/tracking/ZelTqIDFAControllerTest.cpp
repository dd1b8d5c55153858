/*
 * Exercises the authorization flow where there is no platform prompt: the status reads
 * NotNecessary, a callback runs at once, and a request comes down to a flag in the store. Settings
 * are planted as stored text and reach the controller through the client's offline fallback. The
 * tests then call its static functions and read back the store, the log and the two events.
 */
#include "tracking/ZelTqIDFAController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/BackendFixture.h"

namespace makiru::backend_test {
namespace {

class IDFAController : public BackendFixture {
 protected:
  // Remote settings as a handshake delivers them, then the controller's variables.
  void StartWith(const std::string& settingsText) {
    engine.Store().SetString("settings", settingsText);
    network->Set(NetworkReachability::NotReachable);
    ZelTq::RemoteSettings();  // listening before the client starts, as the controller does
    StartClient();            // the offline fallback takes the stored copy
    ZelTqIDFAController::Initialize();
  }
};

TEST_F(IDFAController, NoAuthorizationIsNeededAndTheCallbackRunsOnceAtOnce) {
  StartWith("{}");
  EXPECT_FALSE(ZelTqIDFAController::IsAuthorizationNeeded());
  EXPECT_EQ(ZelTqIDFAController::IDFAAuthorizationStatus(), IDFAAuthorizationStatus::NotNecessary);
  int calls = 0;
  ZelTqIDFAController::TryToInitiateAuthorization(true, true, [&] { ++calls; });
  EXPECT_EQ(calls, 1);
  ZelTqIDFAController::ExecuteCallback();
  EXPECT_EQ(calls, 1) << "the callback is cleared once run";
  // No callback is given here, which the call has to accept.
  ZelTqIDFAController::TryToInitiateAuthorization(false, false, nullptr);
  EXPECT_TRUE(
      Logged(ConsoleChannel::Warning,
             "[DEBUG] [ZelTqIDFAController] : Request Authorization is ONLY avaliable in iOS"));
  EXPECT_EQ(ToString(IDFAAuthorizationStatus::NotNecessary), "NotNecessary");
}

TEST_F(IDFAController, ARequestIsStoredOnceAndOnlyWhenEnabled) {
  StartWith(R"({"idfaAuthorizationEnabled":false})");
  ZelTqIDFAController::RequestAuthorization(true, true);
  // A refused request leaves the key absent; it is not stored as 0.
  EXPECT_FALSE(engine.Store().HasKey("idfaAuthorizationRequested"));
}

TEST_F(IDFAController, AnEnabledRequestStoresOne) {
  // Empty settings leave idfaAuthorizationEnabled out and the request below still goes through, so
  // a missing setting counts as enabled.
  StartWith("{}");
  int statusChanges = 0;
  const ScopedConnection counting = ZelTqIDFAController::AuthorizationStatusChanged.Add(
      [&](IDFAAuthorizationStatus) { ++statusChanges; });
  ZelTqIDFAController::RequestAuthorization(false, false);
  EXPECT_EQ(engine.Store().GetInt("idfaAuthorizationRequested", 0), 1);
  EXPECT_TRUE(ZelTqIDFAController::IDFAAuthorizationRequested());
  ZelTqIDFAController::RequestAuthorization(false, false);
  EXPECT_EQ(statusChanges, 0) << "no platform prompt, no status change";
}

TEST_F(IDFAController, TheCustomOverlayIsAskedForOnlyWhenTheSettingSaysSo) {
  struct Case {
    const char* settings;
    std::vector<std::string> overlays;
    bool requested;
  };
  // With the custom overlay on, the trigger raises the event with its two arguments, noted as
  // "true true", and stores no request. With it off, the trigger stores the request itself and
  // raises no event.
  for (const Case& c : {Case{R"({"idfaAuthorizationWithCustomUi":true})", {"true true"}, false},
                        Case{R"({"idfaAuthorizationWithCustomUi":false})", {}, true}}) {
    SCOPED_TRACE(c.settings);
    // Both cases run in one fixture, so the flag and the client are reset first; otherwise a case
    // could read what the one before it left.
    ZelTqIDFAController::SetIDFAAuthorizationRequested(false);
    ZelTq::Reset();
    StartWith(c.settings);
    std::vector<std::string> overlays;
    // Declared after the vector that its handler captures by reference, so the connection is
    // destroyed before the vector at the end of each round.
    const ScopedConnection listening = ZelTqIDFAController::IDFACustomUiAuthorizationInitiated.Add(
        [&](bool atStart, bool isInitial) {
          overlays.push_back(std::string(atStart ? "true" : "false") + " " +
                             (isInitial ? "true" : "false"));
        });
    ZelTqIDFAController::TriggerRequestAuthorization(true, true);
    EXPECT_EQ(overlays, c.overlays);
    EXPECT_EQ(ZelTqIDFAController::IDFAAuthorizationRequested(), c.requested);
  }
}

TEST_F(IDFAController, TheStoredCountersReadTrueOnlyAsOne) {
  StartWith("{}");
  // Written straight to the store because the setter takes a bool. The reader compares with 1, so
  // 2 reads as false although it is not zero.
  engine.Store().SetInt("idfaAuthorizationInGameInitialShown", 2);
  EXPECT_FALSE(ZelTqIDFAController::IDFAAuthorizationInGameInitialShown());
  ZelTqIDFAController::SetIDFAAuthorizationInGameInitialShown(true);
  EXPECT_EQ(engine.Store().GetInt("idfaAuthorizationInGameInitialShown"), 1);
  ZelTqIDFAController::SetIDFAAuthorizationTotalTryCount(3);
  EXPECT_EQ(ZelTqIDFAController::IDFAAuthorizationTotalTryCount(), 3);
}

}  // namespace
}  // namespace makiru::backend_test
