#include "backend/ZelTqControllerBase.h"

#include <memory>

namespace makiru {

bool ZelTqControllerBase::_isInitialized = false;
Event<> ZelTqControllerBase::Initialized;

namespace {

// One waiting action. Its identity is the address of its action cell, so the handler can
// find and remove exactly itself once it has run.
struct GateWaiter {
  std::shared_ptr<const std::function<void()>> action;

  void operator()() const {
    if (!ZelTqControllerBase::IsInitialized()) return;
    const auto keep = action;
    (*keep)();
    ZelTqControllerBase::Initialized.Remove(EventHandler<>::Make(keep.get(), GateWaiter{keep}));
  }
};

}  // namespace

void ZelTqControllerBase::SetIsInitialized(bool value) {
  if (value == _isInitialized) return;
  _isInitialized = value;
  Initialized.Raise();
}

void ZelTqControllerBase::DoAfterInitialized(std::function<void()> action) {
  if (_isInitialized) {
    action();
    return;
  }
  auto cell = std::make_shared<const std::function<void()>>(std::move(action));
  Initialized.Add(EventHandler<>::Make(cell.get(), GateWaiter{cell}));
}

}  // namespace makiru
