#pragma once
// Forwards analytics reports to the GameAnalytics SDK as design events. The SDK is started
// (custom id: the backend's player id in decimal) only once the backend's handshake has
// succeeded, and every report waits for it too: reports made before it are held and sent in
// order when it succeeds; without a handshake they stay held. A report is never sent before
// the SDK has been started: one made while the handshake's waiters run (the controller's
// "FirstOpen") is held until the SDK's start, which would otherwise come after it.
//
//   MapDictionaryToHierarchyString("ATTCustomOverlay", &parameters)
//   // "ATTCustomOverlay:AbTestId_3:AbTestGroup_1:Result_Allowed:AtStart_True"
//
// An event id holds the event name and, for at most the first four parameters in their order,
// ":" + key + "_" + the value's text (strings as they are, numbers in invariant form, booleans
// "True"/"False", null as nothing).

#include <string>
#include <vector>

#include "tracking/ZelAnalyticsConnectorBase.h"

namespace makiru {

class ZelGameAnalyticsConnector final : public ZelAnalyticsConnectorBase {
 public:
  std::string ConnectorName() const override { return "Game Analytics"; }
  void InitializeConnector() override;
  void Report(const std::string& eventName, std::optional<float> valueToSum,
              const Json* parameters) override;

  static std::string MapDictionaryToHierarchyString(const std::string& eventName,
                                                    const Json* inputDictionary);

 private:
  void StartSdk();
  void SendDesignEvent(const std::string& eventId);

  bool _sdkStarted = false;
  std::vector<std::string> _held;  // event ids made before the SDK's start
};

}  // namespace makiru
