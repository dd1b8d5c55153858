#pragma once
// The errors of the number types: ArgumentException (the kit's, kit/Exceptions.h) and
// DivideByZeroException. Both are programmer errors: a mantissa that cannot be normalized and a
// division by zero are refused loudly instead of producing a made-up value.
//
//   try { ScientificFloat(0.5f, 0); } catch (const ArgumentException& e) { ... }

#include <stdexcept>

#include "kit/Exceptions.h"

namespace makiru {

class DivideByZeroException : public std::domain_error {
 public:
  DivideByZeroException() : std::domain_error("Attempted to divide by zero.") {}
};

}  // namespace makiru
