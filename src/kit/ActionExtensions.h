#pragma once
// Delayed actions written from the action's side:
//
//   ActionExtensions::DoAfterGivenTime([] { ... }, 0.5f);
//
// Always real time and never overriding: a second call under a running key is refused.

#include <functional>
#include <optional>
#include <string>

namespace makiru::ActionExtensions {

void DoAfterGivenTime(std::function<void()> action, float time,
                      std::optional<std::string> key = std::nullopt);

}  // namespace makiru::ActionExtensions
