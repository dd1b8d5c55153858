#include "app/BackendStatusLog.h"

#include "backend/ZelTq.h"

namespace makiru {

BackendStatusLog::BackendStatusLog() {
  ZelTq::StatusChanged.Add(
      EventHandler<InitializationStatus>::Bind<&BackendStatusLog::OnStatusChanged>(this));
}

BackendStatusLog::~BackendStatusLog() {
  ZelTq::StatusChanged.Remove(
      EventHandler<InitializationStatus>::Bind<&BackendStatusLog::OnStatusChanged>(this));
}

}  // namespace makiru
