#pragma once
// One analytics service behind the fan-out of ZelAnalyticsController. A connector subscribes
// to AnalyticsControllerInitialized when it is made; when the controller has initialized, the
// connector's InitializeConnector starts it listening to ReportSent, and each report reaches
// its Report, which forwards it in the service's own form.
//
//   class MyConnector final : public ZelAnalyticsConnectorBase {
//     std::string ConnectorName() const override { return "My Service"; }
//     void Report(const std::string& name, std::optional<float> value,
//                 const Json* parameters) override { ZelAnalyticsConnectorBase::Report(...); }
//   };
//
// Connectors are owned by the controller (through shared pointers, so that work a connector
// leaves waiting on the backend's handshake is dropped once it is gone); their subscriptions
// end with them. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "kit/ZelLog.h"
#include "platform/ClassWideReset.h"
#include "platform/Event.h"
#include "platform/JsonFwd.h"

namespace makiru {

class ZelAnalyticsConnectorBase : public std::enable_shared_from_this<ZelAnalyticsConnectorBase> {
 public:
  ZelAnalyticsConnectorBase();
  virtual ~ZelAnalyticsConnectorBase() = default;
  ZelAnalyticsConnectorBase(const ZelAnalyticsConnectorBase&) = delete;
  ZelAnalyticsConnectorBase& operator=(const ZelAnalyticsConnectorBase&) = delete;

  virtual std::string ConnectorName() const = 0;
  virtual void InitializeConnector();
  virtual void Report(const std::string& eventName, std::optional<float> valueToSum,
                      const Json* parameters);

  bool IsListening() const { return _reportSent.Connected(); }

  static ZelLog zelLog;

 private:
  ScopedConnection _initialized;
  ScopedConnection _reportSent;
  static const ClassWideReset _reset;
};

}  // namespace makiru
