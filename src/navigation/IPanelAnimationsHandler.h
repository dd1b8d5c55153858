#pragma once
// Implemented by a panel whose entry animations should finish before a popup opens over it.
// The popup manager asks `IsAnimationsFinished()` and, while it is false, waits for
// `AllAnimationsFinished` (isSkipped: the animations were cut short).

#include "platform/Event.h"

namespace makiru {

class IPanelAnimationsHandler {
 public:
  virtual ~IPanelAnimationsHandler() = default;

  virtual Event<bool>& AllAnimationsFinished() = 0;
  virtual bool IsAnimationsFinished() const = 0;
};

}  // namespace makiru
