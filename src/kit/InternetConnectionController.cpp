/*
 * Turns polled reachability into a yes-or-no connection state. Each poll passes through
 * SetInternetReachability, which drops repeats, then SetHasConnection, which opens or closes the
 * gate, logs and raises the event.
 */
#include "kit/InternetConnectionController.h"

#include "kit/CoroutineController.h"
#include "platform/ClassWideReset.h"
#include "platform/Engine.h"

namespace makiru {

Event<bool> InternetConnectionController::StatusChanged;
ZelLog InternetConnectionController::Log("InternetConnectionController", DebugLevels::Info);
NetworkReachability InternetConnectionController::_internetReachability =
    NetworkReachability::NotReachable;
bool InternetConnectionController::_hasConnection = false;
bool InternetConnectionController::_isInitialized = false;

// Defined after StatusChanged because statics of one source file are built in order, and the gate
// is given that event.
ReadinessGate<bool> InternetConnectionController::_connectedGate{
    InternetConnectionController::StatusChanged};

namespace {

const ClassWideReset connectivityReset([] { InternetConnectionController::Reset(); });

}  // namespace

void InternetConnectionController::Initialize() {
  if (_isInitialized) return;
  // Set before anything is raised, so a StatusChanged handler that calls Initialize again cannot
  // start a second polling routine.
  _isInitialized = true;
  ApplyPlatformReachability();
  CoroutineController::StartCoroutine(CheckInternetConnection());
}

void InternetConnectionController::DoAfterConnectionAvailable(std::function<void()> action) {
  if (_hasConnection) {
    action();
    return;
  }
  _connectedGate.DoAfterReady(std::move(action));
}

void InternetConnectionController::Reset() {
  _connectedGate.Reset();
  StatusChanged.Clear();
  _internetReachability = NetworkReachability::NotReachable;
  _hasConnection = false;
  _isInitialized = false;
}

void InternetConnectionController::SetInternetReachability(NetworkReachability value) {
  if (value == _internetReachability) return;
  _internetReachability = value;
  // Every kind of network counts as connected, so a change of kind stops at the next check.
  SetHasConnection(value != NetworkReachability::NotReachable);
}

void InternetConnectionController::SetHasConnection(bool value) {
  if (value == _hasConnection) return;
  // Stored before the gate and the event, so actions and handlers that read HasConnection see the
  // new value.
  _hasConnection = value;
  _connectedGate.SetReady(value);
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
