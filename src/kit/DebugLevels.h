#pragma once
// Severity of a log message, and the threshold of a logger. The numeric order is the severity
// order: a logger with threshold T prints a message of level L only when T <= L, so `None`
// prints everything and `Special` silences the logger.

#include <cstdint>

namespace makiru {

enum class DebugLevels : std::int32_t {
  None = 0,
  Debug = 5,
  Info = 10,
  Warning = 20,
  Exception = 30,
  Error = 40,
  Special = 50,
};

}  // namespace makiru
