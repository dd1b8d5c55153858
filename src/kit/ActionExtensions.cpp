/*
 * Turns an action-first call into CoroutineController's time-first one, which does the waiting and
 * the key check.
 */
#include "kit/ActionExtensions.h"

#include "kit/CoroutineController.h"

namespace makiru::ActionExtensions {

void DoAfterGivenTime(std::function<void()> action, float time, std::optional<std::string> key) {
  // The two flags are overrideIfExists and ignoreTimeScale.
  CoroutineController::DoAfterGivenTime(time, std::move(action), std::move(key), false, true);
}

}  // namespace makiru::ActionExtensions
