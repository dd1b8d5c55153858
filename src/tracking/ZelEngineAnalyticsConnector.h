#pragma once
// Forwards analytics reports to the engine's own analytics service as custom events, the
// parameters unchanged. It listens only when that service is switched on; otherwise it logs
// one error when the controller initializes and stays deaf.

#include "tracking/ZelAnalyticsConnectorBase.h"

namespace makiru {

class ZelEngineAnalyticsConnector final : public ZelAnalyticsConnectorBase {
 public:
  std::string ConnectorName() const override { return "Engine Analytics"; }
  void InitializeConnector() override;
  void Report(const std::string& eventName, std::optional<float> valueToSum,
              const Json* parameters) override;
};

}  // namespace makiru
