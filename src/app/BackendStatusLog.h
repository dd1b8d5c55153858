#pragma once
// Follows the backend client's handshake for the headless summary: how many attempts have
// started. Listens for as long as it lives.

#include "backend/InitializationStatus.h"
#include "platform/Event.h"

namespace makiru {

class BackendStatusLog {
 public:
  BackendStatusLog();
  BackendStatusLog(const BackendStatusLog&) = delete;
  BackendStatusLog& operator=(const BackendStatusLog&) = delete;

  long long Attempts() const { return _attempts; }

 private:
  void OnStatusChanged(InitializationStatus status) {
    if (status == InitializationStatus::Initializing) ++_attempts;
  }

  long long _attempts = 0;
  ScopedConnection _subscription;
};

}  // namespace makiru
