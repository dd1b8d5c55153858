#include "backend/ZelTqControllerBase.h"

namespace makiru {

Event<> ZelTqControllerBase::Initialized;
ReadinessGate<> ZelTqControllerBase::_gate{ZelTqControllerBase::Initialized};
const ClassWideReset ZelTqControllerBase::_reset([] {
  _gate.Reset();
  Initialized.Clear();
});

void ZelTqControllerBase::SetIsInitialized(bool value) {
  if (_gate.SetReady(value)) Initialized.Raise();
}

void ZelTqControllerBase::DoAfterInitialized(std::function<void()> action) {
  _gate.DoAfterReady(std::move(action));
}

}  // namespace makiru
