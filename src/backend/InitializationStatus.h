#pragma once
// The state of the backend client's start-up handshake. The numbers are fixed (there is no 4).

#include <string>

namespace makiru {

enum class InitializationStatus {
  Failed = -1,
  NotStarted = 0,
  Initializing = 1,
  RetryingToSolveConnectionProblems = 2,
  WaitingToConnectInternet = 3,
  Initialized = 5,
};

// The member's name, as "Initialized".
std::string ToString(InitializationStatus status);

}  // namespace makiru
