/*
 * Opens the gate from Start without waiting for any handshake.
 */
#include "app/BackendGateStandIn.h"

#include "backend/ZelTqControllerBase.h"

namespace makiru {

void BackendGateStandIn::Start() {
  ZelTqControllerBase::SetIsInitialized(true);
}

}  // namespace makiru
