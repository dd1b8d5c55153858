#pragma once
// The failures of the kit's dictionaries, thrown as the standard containers would.

#include <stdexcept>

namespace makiru {

class KeyNotFoundError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

class ArgumentError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Add with a key that is already present.
class DuplicateKeyError : public ArgumentError {
 public:
  using ArgumentError::ArgumentError;
};

}  // namespace makiru
