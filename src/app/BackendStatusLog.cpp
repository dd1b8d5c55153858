/*
 * Turns the backend client's events into two counts and a few console lines. After the constructor
 * subscribes, each Initializing status counts an attempt, and consecutive Failed statuses build a
 * streak that the next Initialized reports and clears.
 */
#include "app/BackendStatusLog.h"

#include <string>

#include "backend/ZelTq.h"
#include "backend/ZelTqControllerBase.h"
#include "platform/Console.h"

namespace makiru {

BackendStatusLog::BackendStatusLog() {
  // The event is class-wide and the handler carries `this`, so the connection is held in a member
  // and not left unowned.
  _subscriptions += ZelTq::StatusChanged.Add(
      EventHandler<InitializationStatus>::Bind<&BackendStatusLog::OnStatusChanged>(this));
  _subscriptions += ZelTqControllerBase::UpdateRequired.Add(
      EventHandler<>::Bind<&BackendStatusLog::OnUpdateRequired>(this));
}

void BackendStatusLog::OnStatusChanged(InitializationStatus status) {
  switch (status) {
    case InitializationStatus::Initializing:
      ++_attempts;
      break;
    case InitializationStatus::Failed:
      // The test sees the count before the increment: the first failure finds 0 and prints, the
      // second finds 1 and only adds to the streak.
      if (_failuresInARow++ == 0) {
        const std::string& reason = ZelTq::LastFailure();
        Console::Warning("makiru: the backend handshake failed (" +
                         (reason.empty() ? std::string("no reason given") : reason) +
                         "); trying again every " + std::to_string(ZelTq::RetryIntervalInSeconds) +
                         " s");
      }
      break;
    case InitializationStatus::Initialized:
      if (_failuresInARow > 0)
        Console::Warning("makiru: the backend handshake succeeded after " +
                         std::to_string(_failuresInARow) + " failed attempt" +
                         (_failuresInARow == 1 ? "" : "s"));
      _failuresInARow = 0;
      break;
    default:
      break;
  }
}

}  // namespace makiru
