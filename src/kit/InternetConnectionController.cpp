#include "kit/InternetConnectionController.h"

#include <memory>

#include "kit/CoroutineController.h"
#include "platform/Engine.h"

namespace makiru {

Event<bool> InternetConnectionController::StatusChanged;
ZelLog InternetConnectionController::Log("InternetConnectionController", DebugLevels::Info);
NetworkReachability InternetConnectionController::_internetReachability =
    NetworkReachability::NotReachable;
bool InternetConnectionController::_hasConnection = false;
bool InternetConnectionController::_isInitialized = false;

namespace {

// One waiting action; its identity is its own cell, so it removes exactly itself.
struct ConnectionWaiter {
  std::shared_ptr<const std::function<void()>> action;

  void operator()(bool hasConnection) const {
    if (!hasConnection) return;
    const auto keep = action;
    InternetConnectionController::StatusChanged.Remove(
        EventHandler<bool>::Make(keep.get(), ConnectionWaiter{keep}));
    (*keep)();
  }
};

}  // namespace

void InternetConnectionController::Initialize() {
  if (_isInitialized) return;
  _isInitialized = true;
  ApplyPlatformReachability();
  CoroutineController::StartCoroutine(CheckInternetConnection());
}

void InternetConnectionController::DoAfterConnectionAvailable(std::function<void()> action) {
  if (_hasConnection) {
    action();
    return;
  }
  auto cell = std::make_shared<const std::function<void()>>(std::move(action));
  StatusChanged.Add(EventHandler<bool>::Make(cell.get(), ConnectionWaiter{cell}));
}

void InternetConnectionController::Reset() {
  StatusChanged.Clear();
  _internetReachability = NetworkReachability::NotReachable;
  _hasConnection = false;
  _isInitialized = false;
}

void InternetConnectionController::SetInternetReachability(NetworkReachability value) {
  if (value == _internetReachability) return;
  _internetReachability = value;
  SetHasConnection(value != NetworkReachability::NotReachable);
}

void InternetConnectionController::SetHasConnection(bool value) {
  if (value == _hasConnection) return;
  _hasConnection = value;
  Log.Info(value ? "Connection available" : "Connection lost");
  StatusChanged.Raise(value);
}

void InternetConnectionController::ApplyPlatformReachability() {
  SetInternetReachability(Engine::Current().Network().Current());
}

Routine InternetConnectionController::CheckInternetConnection() {
  while (true) {
    ApplyPlatformReachability();
    co_yield Wait::RealSeconds(1);
  }
}

}  // namespace makiru
