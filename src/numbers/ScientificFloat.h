#pragma once
// A number written as a single-precision mantissa (the prefix) times an integer power of ten,
// for amounts far beyond the range of a float that must still be added, compared and shown.
//
//   ScientificFloat money = playerMoney;          // from a float, through its "E" text
//   ScientificFloat price(6.5f, 6);               // 6.5 x 10^6
//   if (money >= price) { ... }
//   (ScientificFloat(5, 3) + ScientificFloat(6, 3)).ToString();   // "1.1E+4"
//
// The prefix is 0 (and then the power is 0) or normalized to 1 <= |prefix| < 10. The ordering
// compares powers before prefixes, which is numeric order for the non-negative amounts of at
// least 1 that the game compares, but not for values below 1 or below zero (zero compares
// greater than 0.5).
//
// Ranges: a result whose power would leave the int range saturates to MaxValue (keeping its
// sign) when too large and becomes zero when too small. A mantissa below 1 in magnitude, or
// one that is not a finite number, is refused with ArgumentException; division by zero throws
// DivideByZeroException.
//
// PropertyChanged belongs to one object, not to its value: a copy starts without handlers, and
// assigning a value into an object keeps that object's handlers without raising the event.
// Main thread only.

#include <cstdint>
#include <string>

#include "platform/Event.h"

namespace makiru {

class ScientificFloat {
 public:
  ScientificFloat() = default;
  ScientificFloat(float prefix, int power);

  // Implicit, so that amounts of any numeric type take part in arithmetic and comparisons.
  // Floats and doubles go through their "E" text with six fraction digits (1.234568E+003);
  // infinities become MaxValue with their sign, NaN throws ArgumentException. Integers are
  // rounded to seven significant digits exactly, halves away from zero.
  ScientificFloat(float value);
  ScientificFloat(double value);
  ScientificFloat(int value);
  ScientificFloat(std::int64_t value);

  ScientificFloat(const ScientificFloat& other);
  ScientificFloat& operator=(const ScientificFloat& other);
  ~ScientificFloat() = default;

  // A new zero on every call.
  static ScientificFloat Zero() { return ScientificFloat(); }
  // 9.99999 x 10^2147483647 and 9.99999 x 10^-2147483648.
  static ScientificFloat MaxValue();
  static ScientificFloat MinValue();

  float Prefix() const { return _prefix; }
  // Stores the prefix as given (no normalization); raises PropertyChanged when it differs.
  void SetPrefix(float value);
  int Power() const { return _power; }
  void SetPower(int value);

  Event<> PropertyChanged;

  // Infinite mantissas, and those at the float's limits, become +-9.99.
  static float ClampPrefix(float prefix);

  static ScientificFloat Max(const ScientificFloat& a, const ScientificFloat& b);
  static ScientificFloat Min(const ScientificFloat& a, const ScientificFloat& b);

  // prefix x 10^power; infinite when out of the double's range.
  explicit operator double() const;
  // The double truncated toward zero. A negative amount goes through the signed 64-bit
  // conversion and wraps (-5 gives 2^64 - 5); beyond the 64-bit ranges the result saturates
  // (2^64 - 1 above, 2^63 for a negative amount below -2^63).
  explicit operator std::uint64_t() const;

  // The prefix as the shortest float text, "E" for a negative power or "E+" otherwise, then
  // the power: "1.5E+3", "2.5E-2".
  std::string ToString() const;

  friend ScientificFloat operator+(const ScientificFloat& a, const ScientificFloat& b);
  friend ScientificFloat operator-(const ScientificFloat& a, const ScientificFloat& b);
  friend ScientificFloat operator*(const ScientificFloat& a, const ScientificFloat& b);
  friend ScientificFloat operator/(const ScientificFloat& a, const ScientificFloat& b);

  friend bool operator==(const ScientificFloat& a, const ScientificFloat& b);
  friend bool operator!=(const ScientificFloat& a, const ScientificFloat& b);
  friend bool operator<(const ScientificFloat& a, const ScientificFloat& b);
  friend bool operator<=(const ScientificFloat& a, const ScientificFloat& b);
  friend bool operator>(const ScientificFloat& a, const ScientificFloat& b);
  friend bool operator>=(const ScientificFloat& a, const ScientificFloat& b);

 private:
  // Normalizes with the power in 64 bits, so that sums of powers cannot overflow, and then
  // saturates into the int range.
  static ScientificFloat Normalized(float prefix, std::int64_t power);
  static ScientificFloat AddInternal(float prefixA, float prefixB, std::int64_t powerA,
                                     std::int64_t powerB);
  static ScientificFloat MultiplyInternal(float prefixA, float prefixB, std::int64_t powerA,
                                          std::int64_t powerB);
  static ScientificFloat FromExponentText(double value);

  float _prefix = 0.0f;
  int _power = 0;
};

}  // namespace makiru
