#include "backend/ZelTqControllerBase.h"

namespace makiru {

Event<> ZelTqControllerBase::Initialized;
Event<bool> ZelTqControllerBase::PauseStateChanged;
Event<bool> ZelTqControllerBase::FocusStateChanged;
Event<> ZelTqControllerBase::ApplicationQuit;
ReadinessGate<> ZelTqControllerBase::_gate{ZelTqControllerBase::Initialized};
const ClassWideReset ZelTqControllerBase::_reset([] {
  _gate.Reset();
  Initialized.Clear();
  PauseStateChanged.Clear();
  FocusStateChanged.Clear();
  ApplicationQuit.Clear();
});

void ZelTqControllerBase::SetIsInitialized(bool value) {
  if (_gate.SetReady(value)) Initialized.Raise();
}

void ZelTqControllerBase::DoAfterInitialized(std::function<void()> action) {
  _gate.DoAfterReady(std::move(action));
}

}  // namespace makiru
