#pragma once
// The connectivity monitor: whether the device has a network connection, and when that
// changes. It polls the platform's reachability (the engine's Network()) once a second of real
// time; it never contacts a server.
//
//   InternetConnectionController::Initialize();
//   InternetConnectionController::DoAfterConnectionAvailable([] { StartHandshake(); });
//
// Initialize applies the current reachability at once (a device online at start raises
// StatusChanged(true) inside the call) and starts the polling routine through the keyed
// routine runner, whose first check comes a frame later; a second call does nothing.
// StatusChanged is raised only when HasConnection changes, so moving between carrier data and
// a local network raises nothing. All state is class-wide and main-thread only; it goes back to
// its start values when the engine it polled ends.

#include <functional>

#include "kit/ZelLog.h"
#include "platform/Event.h"
#include "platform/ReadinessGate.h"
#include "platform/Routine.h"
#include "platform/device/Reachability.h"

namespace makiru {

class InternetConnectionController {
 public:
  InternetConnectionController() = delete;

  static void Initialize();
  static bool HasConnection() { return _hasConnection; }
  // Runs `action` now when connected, otherwise once, at the first change to connected.
  static void DoAfterConnectionAvailable(std::function<void()> action);

  static Event<bool> StatusChanged;
  static ZelLog Log;

  static void Reset();

 private:
  static ReadinessGate<bool> _connectedGate;
  static void SetInternetReachability(NetworkReachability value);
  static void SetHasConnection(bool value);
  static void ApplyPlatformReachability();
  static Routine CheckInternetConnection();

  static NetworkReachability _internetReachability;
  static bool _hasConnection;
  static bool _isInitialized;
};

}  // namespace makiru
