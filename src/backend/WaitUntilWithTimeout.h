#pragma once
// A routine's wait for a condition, given up after a time-out in scaled seconds.
//
//   co_yield WaitUntilWithTimeout(5, [&] { return config.IsAdvertisingIdReceived(); });
//
// Each frame the frame's scaled duration is taken off the time left first; the wait ends once
// no time is left, or else once the condition holds.

#include <functional>

#include "platform/Routine.h"

namespace makiru {

WaitInstruction WaitUntilWithTimeout(float timeout, std::function<bool()> condition);

}  // namespace makiru
