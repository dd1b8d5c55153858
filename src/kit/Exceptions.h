#pragma once
// The exceptions that the kit and the layers above it throw, one type per failure, named after
// it. They mark programmer and data errors that the caller cannot carry on from as if nothing
// had happened (a key that is not there, a value of the wrong type, an argument out of its
// domain); failures that are logged and carried on from are not exceptions.
//
//   try { table.At("Gems"); } catch (const KeyNotFoundException& e) { ... }
//
// Each derives from the standard exception a standard container would throw for the same
// failure, so generic handlers keep working.

#include <stdexcept>
#include <string>

namespace makiru {

// A key that a dictionary or table does not hold.
class KeyNotFoundException : public std::out_of_range {
 public:
  KeyNotFoundException() : std::out_of_range("The given key was not present in the dictionary.") {}
  explicit KeyNotFoundException(const std::string& key)
      : std::out_of_range("The given key '" + key + "' was not present in the dictionary.") {}
};

// An argument outside what the operation accepts; the message says which and why.
class ArgumentException : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Add with a key that is already present.
class DuplicateKeyException : public ArgumentException {
 public:
  using ArgumentException::ArgumentException;
};

// A value read or written as a type other than its own; usually without a message.
class InvalidCastException : public std::runtime_error {
 public:
  explicit InvalidCastException(const std::string& message = "") : std::runtime_error(message) {}
};

}  // namespace makiru
