#pragma once
// Random picks and identity search on lists, with the engine's random numbers (so a seeded
// run picks the same way every time).
//
//   Slot* slot = ListExtensions::GetRandomElement(slots, [](Slot* s) { return !s->Activated(); });
//   int index = ListExtensions::IndexOf(rows, row);
//
// With a predicate, up to 100 uniform draws look for an element that satisfies it; when none
// does (or without a predicate) one more uniform draw is returned untested, so the result may
// not satisfy the predicate. Drawing from an empty list or range throws std::out_of_range.
// Needs a live Engine.

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/Engine.h"

namespace makiru::ListExtensions {

inline constexpr int RandomDrawAttempts = 100;

// Not deduced, so that a lambda can be passed for it.
template <typename T>
using Predicate = std::type_identity_t<std::function<bool(const T&)>>;

// Draws from the indices [startIndex, endIndex).
template <typename T>
const T& GetRandomElement(const std::vector<T>& list, int startIndex, int endIndex,
                          const Predicate<T>& predicate = {}) {
  if (startIndex < 0 || endIndex > static_cast<int>(list.size()) || startIndex >= endIndex)
    throw std::out_of_range("GetRandomElement: no element in the index range [" +
                            std::to_string(startIndex) + ", " + std::to_string(endIndex) +
                            ") of a list of " + std::to_string(list.size()));
  auto draw = [&]() -> const T& {
    return list[static_cast<std::size_t>(Engine::Current().Random().Range(startIndex, endIndex))];
  };
  if (predicate) {
    for (int i = 0; i < RandomDrawAttempts; ++i) {
      const T& candidate = draw();
      if (predicate(candidate)) return candidate;
    }
  }
  return draw();
}

template <typename T>
const T& GetRandomElement(const std::vector<T>& list, const Predicate<T>& predicate = {}) {
  return GetRandomElement(list, 0, static_cast<int>(list.size()), predicate);
}

// The index of the first element equal to `item`, or -1. The game's lists hold pointers or
// handles, for which equal means the same object.
template <typename T>
int IndexOf(const std::vector<T>& list, const T& item) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] == item) return static_cast<int>(i);
  return -1;
}

}  // namespace makiru::ListExtensions
