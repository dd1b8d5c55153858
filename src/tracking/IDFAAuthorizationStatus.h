#pragma once
// Whether the user allowed tracking with the advertising identifier. The numbers are fixed;
// the names are sent as text in authorization reports.

#include <string>

namespace makiru {

enum class IDFAAuthorizationStatus {
  NotNecessary = -1,
  NotDetermined = 0,
  Restricted = 1,
  Denied = 2,
  Authorized = 3,
};

// The member's name, as "NotNecessary".
std::string ToString(IDFAAuthorizationStatus status);

}  // namespace makiru
