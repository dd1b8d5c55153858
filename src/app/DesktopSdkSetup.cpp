/*
 * Builds one call log and hands it to all four desktop SDK objects, together with their keys. The
 * attribution object also gets a function that builds its backend request later, when it is
 * called, because the client's configuration does not exist yet while this setup runs.
 */
#include "app/DesktopSdkSetup.h"

#include "backend/ZelTq.h"
#include "platform/Json.h"
#include "platform/sdk/DesktopAnalytics.h"
#include "platform/sdk/DesktopAppsFlyer.h"
#include "platform/sdk/Sdks.h"

namespace makiru {
namespace {

// Lets the SDK objects record unconditionally, with no test for a missing log.
class NowhereLog final : public SdkCallLog {
 public:
  void Record(const std::string&, const std::string&, Json) override {}
};

ConversionDataRequest ConversionDataFromBackend(const GameOptions& options) {
  // A null function stands for "nothing to ask", both without a backend and offline.
  if (!options.backend || options.offline) return nullptr;
  return [url = options.backend->baseUrl +
                "/conversionData"](const std::string& deviceId) -> std::optional<HttpRequest> {
    // The common fields need the client's configuration, made on the controller's first frame.
    if (!ZelTq::Config()) return std::nullopt;
    HttpRequest request;
    request.url = url;
    request.form = ZelTq::CreateRequest();
    request.form.AddField("deviceId", deviceId);
    request.timeoutSeconds = 10;
    request.chunkedTransfer = false;
    return request;
  };
}

}  // namespace

void ConnectDesktopSdks(const GameOptions& options) {
  std::shared_ptr<SdkCallLog> log;
  if (options.dataDir.empty())
    log = std::make_shared<NowhereLog>();
  else
    log = std::make_shared<JsonLinesSdkLog>(options.dataDir / "sdk");
  // Without a backend the defaults stand in, so the same four connections are made in each run.
  const BackendSettings settings = options.backend.value_or(BackendSettings{});
  Sdks::Connect(std::make_shared<DesktopEngineAnalytics>(log, ServiceSwitch::On));
  Sdks::Connect(std::make_shared<DesktopGameAnalytics>(log, settings.gameAnalyticsGameKey,
                                                       settings.gameAnalyticsSecretKey));
  Sdks::Connect(std::make_shared<DesktopFacebook>(log, settings.facebookAppId));
  Sdks::Connect(std::make_shared<DesktopAppsFlyer>(log, ConversionDataFromBackend(options)));
}

}  // namespace makiru
