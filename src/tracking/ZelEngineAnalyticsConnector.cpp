/*
 * Puts a check of the engine's analytics service in front of the base connector's start, and sends
 * each report on to that service.
 */
#include "tracking/ZelEngineAnalyticsConnector.h"

#include "platform/sdk/Sdks.h"

namespace makiru {

void ZelEngineAnalyticsConnector::InitializeConnector() {
  // The check is made when the controller initializes, not for each report; skipping the base call
  // is what leaves the connector without a ReportSent subscription.
  if (Sdks::EngineAnalytics().Enabled()) {
    ZelAnalyticsConnectorBase::InitializeConnector();
    return;
  }
  zelLog.Error("ENGINE ANALYTICS IS DISABLED! ENABLE IT!");
}

void ZelEngineAnalyticsConnector::Report(const std::string& eventName,
                                         std::optional<float> valueToSum, const Json* parameters) {
  ZelAnalyticsConnectorBase::Report(eventName, valueToSum, parameters);
  zelLog.Debug("Engine Analytics sending new Custom Event");
  // Only the name and the parameters go to the service; valueToSum is not passed on.
  Sdks::EngineAnalytics().CustomEvent(eventName, parameters);
}

}  // namespace makiru
