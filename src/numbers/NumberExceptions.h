#pragma once
// The errors of the number types. Both are programmer errors: a mantissa that cannot be
// normalized and a division by zero are refused loudly instead of producing a made-up value.
//
//   try { ScientificFloat(0.5f, 0); } catch (const ArgumentException& e) { ... }

#include <stdexcept>

namespace makiru {

class ArgumentException : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

class DivideByZeroException : public std::domain_error {
 public:
  DivideByZeroException() : std::domain_error("Attempted to divide by zero.") {}
};

}  // namespace makiru
