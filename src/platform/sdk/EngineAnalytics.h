#pragma once
// The engine's own analytics service, as the analytics fan-out calls it: whether it is
// switched on, and custom events with their parameters, fire and forget.
//
//   Json parameters = {{"Result", "Allowed"}, {"Count", 1}};
//   Sdks::EngineAnalytics().CustomEvent("ATTCustomOverlay", &parameters);
//
// `parameters` may be null (an event without a dictionary); its members keep their order.

#include <string>

#include "platform/JsonFwd.h"

namespace makiru {

class EngineAnalytics {
 public:
  virtual ~EngineAnalytics() = default;
  virtual bool Enabled() const = 0;
  virtual void CustomEvent(const std::string& eventName, const Json* parameters) = 0;
};

}  // namespace makiru
