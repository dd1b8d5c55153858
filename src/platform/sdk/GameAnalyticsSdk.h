#pragma once
// The GameAnalytics SDK, as the analytics fan-out calls it: a custom user id, the start of the
// SDK (with its own settings, given when the SDK is made), and design events named by an id
// such as "ATTCustomOverlay:AbTestId_3:AbTestGroup_1". Fire and forget.

#include <string>

namespace makiru {

class GameAnalyticsSdk {
 public:
  virtual ~GameAnalyticsSdk() = default;
  virtual void SetCustomId(const std::string& customId) = 0;
  virtual void Initialize() = 0;
  virtual void NewDesignEvent(const std::string& eventId) = 0;
};

}  // namespace makiru
