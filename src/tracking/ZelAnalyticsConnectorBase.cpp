/*
 * Gives connectors their two-step start: construction subscribes to the controller's initialized
 * event, and that event subscribes them to the reports. Both connections are members, so they end
 * with the connector.
 */
#include "tracking/ZelAnalyticsConnectorBase.h"

#include "tracking/ZelAnalyticsController.h"

namespace makiru {

ZelLog ZelAnalyticsConnectorBase::zelLog("ZelAnalyticsConnectorBase", DebugLevels::Debug);
const ClassWideReset ZelAnalyticsConnectorBase::_reset([] {
  zelLog = ZelLog("ZelAnalyticsConnectorBase", DebugLevels::Debug);
});

// The virtual call sits inside the callback, not in the constructor itself, so by the time the
// event is raised a derived class's InitializeConnector is the one that runs.
ZelAnalyticsConnectorBase::ZelAnalyticsConnectorBase()
    : _initialized(ZelAnalyticsController::AnalyticsControllerInitialized.Add(
          [this] { InitializeConnector(); })) {}

void ZelAnalyticsConnectorBase::InitializeConnector() {
  zelLog.Debug("Connector for " + ConnectorName() + " initializing.");
  // Report is virtual, so each event goes to the derived connector; the base version only logs.
  _reportSent = ZelAnalyticsController::ReportSent.Add(
      [this](const std::string& eventName, std::optional<float> valueToSum,
             const Json* parameters) { Report(eventName, valueToSum, parameters); });
  zelLog.Debug(ConnectorName() + " Connector listening...");
}

void ZelAnalyticsConnectorBase::Report(const std::string&, std::optional<float>, const Json*) {
  zelLog.Debug("Trying to send custom event report with " + ConnectorName());
}

}  // namespace makiru
