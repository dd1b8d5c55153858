#pragma once
// Follows the backend client: counts, for the headless summary, the handshake attempts started
// and how often the controller found the installed version too old; and tells a person on the
// console when the backend cannot be used and when it can again. The kit's own log is off by
// default, so without these lines a game whose backend is down, or refuses its certificate or
// its game id, would say nothing at all.
//
//   makiru: the backend handshake failed (HTTP status 500); trying again every 10 s
//   makiru: the backend handshake succeeded after 3 failed attempts
//
// One line when an attempt fails after a success (or at the start), none for the retries that
// fail after it, and one when an attempt succeeds after failures. Listens for as long as it
// lives; main thread only.

#include "backend/InitializationStatus.h"
#include "platform/Event.h"

namespace makiru {

class BackendStatusLog {
 public:
  BackendStatusLog();
  BackendStatusLog(const BackendStatusLog&) = delete;
  BackendStatusLog& operator=(const BackendStatusLog&) = delete;

  long long Attempts() const { return _attempts; }
  long long UpdatesRequired() const { return _updatesRequired; }

 private:
  void OnStatusChanged(InitializationStatus status);
  void OnUpdateRequired() { ++_updatesRequired; }

  long long _attempts = 0;
  long long _updatesRequired = 0;
  long long _failuresInARow = 0;
  ScopedConnections _subscriptions;
};

}  // namespace makiru
