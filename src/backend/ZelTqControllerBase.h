#pragma once
// The backend client's readiness gate, on which the game's start and several kit components
// wait. The flag is class-wide and only ever goes from false to true, once the client's
// start-up is finished (its remote settings are available).
//
//   ZelTqControllerBase::DoAfterInitialized([] { StartTheGame(); });
//
// DoAfterInitialized runs the action at once when the gate is open; otherwise each action
// runs exactly once, in the order the waiters were added, inside the call that opens it
// (platform/ReadinessGate.h). The gate closes and forgets its waiters when the engine ends.

#include <functional>

#include "platform/ClassWideReset.h"
#include "platform/Event.h"
#include "platform/ReadinessGate.h"

namespace makiru {

class ZelTqControllerBase {
 public:
  static bool IsInitialized() { return _gate.IsReady(); }
  // Stores a different value and then raises Initialized; the same value does nothing.
  static void SetIsInitialized(bool value);
  static void DoAfterInitialized(std::function<void()> action);

  static Event<> Initialized;
  // The application's notifications, passed on after the first frame (true: paused / focused).
  static Event<bool> PauseStateChanged;
  static Event<bool> FocusStateChanged;
  static Event<> ApplicationQuit;

 private:
  static ReadinessGate<> _gate;
  static const ClassWideReset _reset;
};

}  // namespace makiru
