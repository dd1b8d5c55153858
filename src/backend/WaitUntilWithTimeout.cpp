/*
 * Builds a routine wait whose remaining time sits on the heap, so that copies of the polled lambda
 * share one countdown.
 */
#include "backend/WaitUntilWithTimeout.h"

#include <memory>

#include "platform/Engine.h"

namespace makiru {

WaitInstruction WaitUntilWithTimeout(float timeout, std::function<bool()> condition) {
  auto left = std::make_shared<float>(timeout);
  return Wait::Until([left, condition = std::move(condition)] {
    *left -= Engine::Current().Time().DeltaTime();
    // With a time-out of 0 or less the first poll already ends the wait, without calling
    // `condition`.
    if (*left <= 0) return true;
    return condition();
  });
}

}  // namespace makiru
