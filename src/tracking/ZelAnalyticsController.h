#pragma once
// One call site for analytics events, any number of analytics services behind it. Game and kit
// code reports a named event with optional parameters; the controller raises the class-wide
// ReportSent, and each connector (the engine's own analytics service, then GameAnalytics)
// forwards it in its service's form. The controller itself reports "FirstOpen" on an
// installation's first session once the backend's handshake has succeeded, and
// "FirstLevelCompleted" once per installation.
//
//   engine.CreateGameObject("ZelAnalyticsController").AddComponent<ZelAnalyticsController>();
//   Json parameters = {{"AbTestId", 3}, {"Result", "Allowed"}};
//   ZelAnalyticsController::Report("ATTCustomOverlay", std::nullopt, &parameters);
//   ZelAnalyticsController::ReportFirstLevelCompleted();
//
// The component is kept across scene loads and makes its connectors when it is created; they
// listen from then on (the engine's connector only while that service is switched on) and end
// with it. A report raised while nobody listens is dropped. The flag of the first completed
// level is stored for good under "tqFirstLevelCompleted" (an int, 1 = done); an older save's
// "facebookFirstLevelCompleted" counts as done. The events are class-wide and are cleared when
// the engine ends. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kit/ZelLog.h"
#include "platform/ClassWideReset.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/JsonFwd.h"
#include "tracking/SupportedAnalyticsTools.h"
#include "tracking/ZelAnalyticsConnectorBase.h"

namespace makiru {

class ZelAnalyticsController final : public Component {
 public:
  static void Report(const std::string& eventName, std::optional<float> valueToSum = std::nullopt,
                     const Json* parameters = nullptr);
  static void ReportFirstLevelCompleted();
  static void InitializeListeners() {}

  static bool firstLevelCompleted();
  static void SetFirstLevelCompleted(bool value);

  // The connector of a service, or nullptr.
  const ZelAnalyticsConnectorBase* Connector(SupportedAnalyticsTools tool) const;

  static Event<const std::string&, std::optional<float>, const Json*> ReportSent;
  static Event<> AnalyticsControllerInitialized;
  static constexpr const char* _firstLevelCompletedKey = "tqFirstLevelCompleted";
  static constexpr const char* FacebookFirstLevelCompletedKey = "facebookFirstLevelCompleted";

 protected:
  void Awake() override;

 private:
  void Initialize();
  static void TransferFacebookPref();

  std::vector<std::pair<SupportedAnalyticsTools, std::shared_ptr<ZelAnalyticsConnectorBase>>>
      _zelkarAnalyticsConnectors;
  static ZelLog _log;
  static const ClassWideReset _reset;
};

}  // namespace makiru
