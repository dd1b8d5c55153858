#pragma once
// The backend fixture with the reports in view: a client whose handshake is accepted and
// whose readiness gate is open, and the requests sent to one endpoint.

#include <string>
#include <vector>

#include "BackendFixture.h"
#include "backend/ZelTqControllerBase.h"
#include "platform/Json.h"
#include "platform/store/KeyValueStore.h"

namespace makiru::backend_test {

// A handshake answer whose game settings carry `settings` (members, comma-separated).
inline std::string AnswerWithSettings(const std::string& settings) {
  return R"({"ServerReturnCode":0,"playerId":77,"gameSettings":"{)" + settings + R"(}"})";
}

inline constexpr const char* kTrackProgress = R"(\"trackProgress\":true)";
inline constexpr const char* kOk = R"({"ServerReturnCode":0})";

class ReportsFixture : public BackendFixture {
 protected:
  // Answers the handshake, starts the client and opens the gate; returns once the handshake
  // has succeeded.
  // `thenOk` more requests are answered 200 with an accepting body.
  void StartOnline(const std::string& settings = kTrackProgress, int thenOk = 0) {
    http->Answer(200, AnswerWithSettings(settings));
    for (int i = 0; i < thenOk; ++i) http->Answer(200, kOk);
    StartClient();
    ZelTqControllerBase::SetIsInitialized(true);
    for (int frame = 0; frame < 10 && !ZelTq::IsInitialized(); ++frame) Run(0.1);
    ASSERT_TRUE(ZelTq::IsInitialized());
  }

  std::vector<HttpRequest> SentTo(const std::string& endpoint) const {
    std::vector<HttpRequest> sent;
    for (const HttpRequest& request : http->Sent())
      if (request.url == std::string(kBaseUrl) + endpoint) sent.push_back(request);
    return sent;
  }

  KeyValueStore& Store() { return engine.Store(); }
};

}  // namespace makiru::backend_test
