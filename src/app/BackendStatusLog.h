#pragma once
// Follows the backend client for the headless summary: how many handshake attempts have
// started, and how often the controller found the installed version too old. Listens for as
// long as it lives.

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
  void OnStatusChanged(InitializationStatus status) {
    if (status == InitializationStatus::Initializing) ++_attempts;
  }

  void OnUpdateRequired() { ++_updatesRequired; }

  long long _attempts = 0;
  long long _updatesRequired = 0;
  ScopedConnections _subscriptions;
};

}  // namespace makiru
