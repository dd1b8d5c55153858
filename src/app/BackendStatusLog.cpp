/*
 * Binds two static events to this object's counters; the handlers hold its address, so the
 * connections are kept as a member.
 */
#include "app/BackendStatusLog.h"

#include "backend/ZelTq.h"
#include "backend/ZelTqControllerBase.h"

namespace makiru {

BackendStatusLog::BackendStatusLog() {
  _subscriptions += ZelTq::StatusChanged.Add(
      EventHandler<InitializationStatus>::Bind<&BackendStatusLog::OnStatusChanged>(this));
  _subscriptions += ZelTqControllerBase::UpdateRequired.Add(
      EventHandler<>::Bind<&BackendStatusLog::OnUpdateRequired>(this));
}

}  // namespace makiru
