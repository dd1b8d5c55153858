#pragma once
// The errors of the stat store. They are programmer errors (a stat read as the wrong type, a
// key the table does not define), so they are thrown rather than logged:
//
//   try { PlayerStats::Get<float>("PlayerLevel"); } catch (const InvalidCastException&) { ... }
//
// StatFormatException is the one runtime failure: stored text that cannot be parsed back into
// a stat's value. The loader catches it, reports it and keeps the game running.

#include <stdexcept>
#include <string>

namespace makiru {

// A stat was read or written as a type other than its own; usually without a message.
class InvalidCastException : public std::runtime_error {
 public:
  explicit InvalidCastException(const std::string& message = "") : std::runtime_error(message) {}
};

class KeyNotFoundException : public std::runtime_error {
 public:
  KeyNotFoundException() : std::runtime_error("The given key was not present in the dictionary.") {}
  explicit KeyNotFoundException(const std::string& key)
      : std::runtime_error("The given key '" + key + "' was not present in the dictionary.") {}
};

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
