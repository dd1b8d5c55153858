/*
 * Turns a tracking status into the text used in reports, with the number as a fallback for values
 * outside the enum.
 */
#include "tracking/IDFAAuthorizationStatus.h"

namespace makiru {

std::string ToString(IDFAAuthorizationStatus status) {
  switch (status) {
    case IDFAAuthorizationStatus::NotNecessary:
      return "NotNecessary";
    case IDFAAuthorizationStatus::NotDetermined:
      return "NotDetermined";
    case IDFAAuthorizationStatus::Restricted:
      return "Restricted";
    case IDFAAuthorizationStatus::Denied:
      return "Denied";
    case IDFAAuthorizationStatus::Authorized:
      return "Authorized";
  }
  // Reached only by a value that matches no member: 7 gives "7". Leaving out a default label lets
  // compilers warn when a new member has no case.
  return std::to_string(static_cast<int>(status));
}

}  // namespace makiru
