/*
 * Gives each start-up state its name as text, and a number without a name as digits.
 */
#include "backend/InitializationStatus.h"

namespace makiru {

std::string ToString(InitializationStatus status) {
  switch (status) {
    case InitializationStatus::Failed:
      return "Failed";
    case InitializationStatus::NotStarted:
      return "NotStarted";
    case InitializationStatus::Initializing:
      return "Initializing";
    case InitializationStatus::RetryingToSolveConnectionProblems:
      return "RetryingToSolveConnectionProblems";
    case InitializationStatus::WaitingToConnectInternet:
      return "WaitingToConnectInternet";
    case InitializationStatus::Initialized:
      return "Initialized";
  }
  // Reached only by a value cast from a number outside the enumerators: 4 gives "4".
  return std::to_string(static_cast<int>(status));
}

}  // namespace makiru
