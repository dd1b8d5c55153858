#pragma once
// Opens the backend readiness gate on the first frame. It stands in for the backend
// controller, which opens the gate once the backend client is ready; it goes away when that
// controller is part of the program.

#include "platform/Component.h"

namespace makiru {

class BackendGateStandIn : public Component {
 protected:
  void Start() override;
};

}  // namespace makiru
