#pragma once
// The errors of the stat store. They are programmer errors (a stat read as the wrong type, a
// key the table does not define), so they are thrown rather than logged:
//
//   try { PlayerStats::Get<float>("PlayerLevel"); } catch (const InvalidCastException&) { ... }
//
// StatFormatException is the one runtime failure: stored text that cannot be parsed back into
// a stat's value. The loader catches it, reports it and keeps the game running. A stat read as
// another type throws InvalidCastException, a key the table does not define
// KeyNotFoundException (kit/Exceptions.h).

#include <stdexcept>
#include <string>

#include "kit/Exceptions.h"

namespace makiru {

// Misuse of the stat store that is not a cast, such as asking a non-numerical type for a range.
class CustomStatException : public std::runtime_error {
 public:
  explicit CustomStatException(const std::string& message) : std::runtime_error(message) {}
};

class StatFormatException : public std::runtime_error {
 public:
  explicit StatFormatException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace makiru
