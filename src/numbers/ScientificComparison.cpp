/*
 * Compares two numbers by their power first and by their mantissa when the powers match, without
 * computing either value. Equality and the strict orders read the fields; the other operators, Max
 * and Min build on them.
 */
#include "numbers/ScientificFloat.h"

namespace makiru {

// A zero may carry any power once its properties were set directly; it is still zero.
bool operator==(const ScientificFloat& a, const ScientificFloat& b) {
  if (a._prefix == 0.0f && b._prefix == 0.0f) return true;
  return a._power == b._power && a._prefix == b._prefix;
}

bool operator!=(const ScientificFloat& a, const ScientificFloat& b) {
  return !(a == b);
}

bool operator>(const ScientificFloat& a, const ScientificFloat& b) {
  return a._power > b._power || (a._power == b._power && a._prefix > b._prefix);
}

bool operator<(const ScientificFloat& a, const ScientificFloat& b) {
  return a._power < b._power || (a._power == b._power && a._prefix < b._prefix);
}

bool operator>=(const ScientificFloat& a, const ScientificFloat& b) {
  // Testing equality first lets two zeros with different powers pass.
  return a == b || a > b;
}

bool operator<=(const ScientificFloat& a, const ScientificFloat& b) {
  return a == b || a < b;
}

ScientificFloat ScientificFloat::Max(const ScientificFloat& a, const ScientificFloat& b) {
  return a > b ? a : b;
}

ScientificFloat ScientificFloat::Min(const ScientificFloat& a, const ScientificFloat& b) {
  // On a tie this returns a, while Max returns b.
  return a > b ? b : a;
}

}  // namespace makiru
