#include "app/BackendStatusLog.h"

#include "backend/ZelTq.h"

namespace makiru {

BackendStatusLog::BackendStatusLog()
    : _subscription(ZelTq::StatusChanged.Add(
          EventHandler<InitializationStatus>::Bind<&BackendStatusLog::OnStatusChanged>(this))) {}

}  // namespace makiru
