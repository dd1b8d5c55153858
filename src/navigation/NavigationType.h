#pragma once
// Where a popup request goes among the popups already waiting: behind them (Queue) or in
// front of them (Stack).

#include <cstdint>

namespace makiru {

enum class NavigationType : std::uint8_t {
  Queue = 0,
  Stack = 1,
};

}  // namespace makiru
