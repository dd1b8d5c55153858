#include "tracker/experiments/Distributions.h"

#include <math.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace makiru::tracker::experiments {
namespace {

constexpr double kEpsilon = 1e-16;
constexpr double kTiny = 1e-300;
// Enough for the continued fractions and series below to converge for parameters up to about
// 10^9 (they need of the order of the square root of the larger parameter).
constexpr int kMaxIterations = 1'000'000;

// std::lgamma writes the global signgam; lgamma_r keeps the sign to itself, so statistics can
// be computed on several server threads at once.
double LogGamma(double x) {
  int sign = 0;
  return ::lgamma_r(x, &sign);
}

void Require(bool condition, const char* what) {
  if (!condition) throw std::invalid_argument(what);
}

// The continued fraction of I_x(a, b) (modified Lentz), which converges fast for
// x < (a + 1) / (a + b + 2). Its first term is written with 1 - x, where 1 - (a + b) x / (a + 1)
// would cancel most of its digits for a large a and an x near 1 (a t-test of many players).
double BetaContinuedFraction(double a, double b, double x, double oneMinusX) {
  double sum = a + b;
  double up = a + 1;
  double down = a - 1;
  double c = 1;
  double d = (1 - b + sum * oneMinusX) / up;
  if (std::fabs(d) < kTiny) d = kTiny;
  d = 1 / d;
  double h = d;
  for (int m = 1; m <= kMaxIterations; ++m) {
    int m2 = 2 * m;
    double term = m * (b - m) * x / ((down + m2) * (a + m2));
    d = 1 + term * d;
    if (std::fabs(d) < kTiny) d = kTiny;
    c = 1 + term / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1 / d;
    h *= d * c;
    term = -(a + m) * (sum + m) * x / ((a + m2) * (up + m2));
    d = 1 + term * d;
    if (std::fabs(d) < kTiny) d = kTiny;
    c = 1 + term / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1 / d;
    double step = d * c;
    h *= step;
    if (std::fabs(step - 1) < kEpsilon) return h;
  }
  throw std::runtime_error("the incomplete beta function did not converge");
}

// lgamma(x) - ((x - 0.5) log x - x + log sqrt(2 pi)), Stirling's series, for x >= 10, where
// its first left-out term is below 1e-16.
double StirlingRemainder(double x) {
  double r = 1 / (x * x);
  return (1.0 / 12 -
          r * (1.0 / 360 -
               r * (1.0 / 1260 -
                    r * (1.0 / 1680 - r * (1.0 / 1188 - r * (691.0 / 360360 - r / 156)))))) /
         x;
}

// log B(a, b). Summing lgamma values of large arguments would cancel most of their digits (a
// t-test with a million players has a = 500,000, b = 0.5), so for large arguments the
// leading terms of Stirling's formula are cancelled by hand.
double LogBeta(double a, double b) {
  double p = std::fmin(a, b);
  double q = std::fmax(a, b);
  double logSqrt2Pi = 0.5 * std::log(2 * std::numbers::pi);
  if (q < 10) return LogGamma(p) + LogGamma(q) - LogGamma(p + q);
  double share = p / (p + q);
  if (p < 10) {
    return LogGamma(p) + StirlingRemainder(q) - StirlingRemainder(p + q) + p - p * std::log(p + q) +
           (q - 0.5) * std::log1p(-share);
  }
  return -0.5 * std::log(q) + logSqrt2Pi + StirlingRemainder(p) + StirlingRemainder(q) -
         StirlingRemainder(p + q) + (p - 0.5) * std::log(share) + q * std::log1p(-share);
}

// I_x(a, b) with 1 - x given as well, so that an x close to 1 loses no digits.
double IncompleteBeta(double a, double b, double x, double oneMinusX) {
  if (x <= 0) return 0;
  if (oneMinusX <= 0) return 1;
  double logX = x < 0.5 ? std::log(x) : std::log1p(-oneMinusX);
  double logOneMinusX = oneMinusX < 0.5 ? std::log(oneMinusX) : std::log1p(-x);
  double front = std::exp(a * logX + b * logOneMinusX - LogBeta(a, b));
  if (x < (a + 1) / (a + b + 2)) return front * BetaContinuedFraction(a, b, x, oneMinusX) / a;
  return 1 - front * BetaContinuedFraction(b, a, oneMinusX, x) / b;
}

// The lower tail P(T <= t) for t <= 0.
double StudentTLowerTail(double t, double df) {
  double square = t * t;
  return 0.5 * IncompleteBeta(df / 2, 0.5, df / (df + square), square / (df + square));
}

double LowerGammaSeries(double a, double x) {
  double term = 1 / a;
  double sum = term;
  for (int n = 1; n <= kMaxIterations; ++n) {
    term *= x / (a + n);
    sum += term;
    if (std::fabs(term) < std::fabs(sum) * kEpsilon) {
      return sum * std::exp(-x + a * std::log(x) - LogGamma(a));
    }
  }
  throw std::runtime_error("the incomplete gamma series did not converge");
}

double UpperGammaContinuedFraction(double a, double x) {
  double b = x + 1 - a;
  double c = 1 / kTiny;
  double d = 1 / b;
  double h = d;
  for (int i = 1; i <= kMaxIterations; ++i) {
    double term = -i * (i - a);
    b += 2;
    d = term * d + b;
    if (std::fabs(d) < kTiny) d = kTiny;
    c = b + term / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1 / d;
    double step = d * c;
    h *= step;
    if (std::fabs(step - 1) < kEpsilon) return std::exp(-x + a * std::log(x) - LogGamma(a)) * h;
  }
  throw std::runtime_error("the incomplete gamma continued fraction did not converge");
}

}  // namespace

double RegularizedIncompleteBeta(double a, double b, double x) {
  Require(a > 0 && b > 0, "the incomplete beta function needs a > 0 and b > 0");
  Require(x >= 0 && x <= 1, "the incomplete beta function needs 0 <= x <= 1");
  return IncompleteBeta(a, b, x, 1 - x);
}

double RegularizedUpperGamma(double a, double x) {
  Require(a > 0, "the incomplete gamma function needs a > 0");
  Require(x >= 0, "the incomplete gamma function needs x >= 0");
  if (x == 0) return 1;
  if (std::isinf(x)) return 0;
  if (x < a + 1) return 1 - LowerGammaSeries(a, x);
  return UpperGammaContinuedFraction(a, x);
}

double NormalCdf(double z) {
  Require(!std::isnan(z), "the normal distribution function needs a number");
  return 0.5 * std::erfc(-z / std::sqrt(2.0));
}

double NormalQuantile(double p) {
  Require(p > 0 && p < 1, "the normal quantile needs 0 < p < 1");
  if (p == 0.5) return 0;
  // Solved in the lower tail, where NormalCdf is exact to the last digit, from the rational
  // start of Abramowitz and Stegun 26.2.23 (error below 4.5e-4), by Halley's method.
  double q = p < 0.5 ? p : 1 - p;
  double s = std::sqrt(-2 * std::log(q));
  double z = -(s - (2.515517 + 0.802853 * s + 0.010328 * s * s) /
                       (1 + 1.432788 * s + 0.189269 * s * s + 0.001308 * s * s * s));
  for (int i = 0; i < 8; ++i) {
    double error = NormalCdf(z) - q;
    double ratio = error * std::sqrt(2 * std::numbers::pi) * std::exp(z * z / 2);
    double next = z - ratio / (1 + z * ratio / 2);
    bool settled = std::fabs(next - z) <= 1e-15 * std::fabs(next);
    z = next;
    if (settled) break;
  }
  return p < 0.5 ? z : -z;
}

double StudentTCdf(double t, double degreesOfFreedom) {
  Require(degreesOfFreedom > 0, "Student's t distribution needs degrees of freedom above 0");
  Require(!std::isnan(t), "Student's t distribution function needs a number");
  return t <= 0 ? StudentTLowerTail(t, degreesOfFreedom)
                : 1 - StudentTLowerTail(-t, degreesOfFreedom);
}

double StudentTTwoSided(double t, double degreesOfFreedom) {
  Require(degreesOfFreedom > 0, "Student's t distribution needs degrees of freedom above 0");
  Require(!std::isnan(t), "Student's t distribution function needs a number");
  return std::fmin(1.0, 2 * StudentTLowerTail(-std::fabs(t), degreesOfFreedom));
}

double StudentTQuantile(double p, double degreesOfFreedom) {
  Require(p > 0 && p < 1, "Student's t quantile needs 0 < p < 1");
  Require(degreesOfFreedom > 0, "Student's t distribution needs degrees of freedom above 0");
  if (p == 0.5) return 0;
  // Bisection in the lower tail: the tail is monotone, so this cannot fail to converge, and
  // sixty-odd halvings reach the last digit.
  double q = p < 0.5 ? p : 1 - p;
  double low = -1;
  while (StudentTLowerTail(low, degreesOfFreedom) > q) {
    low *= 2;
    if (std::isinf(low)) return p < 0.5 ? low : -low;
  }
  double high = 0;
  for (int i = 0; i < 2100 && high - low > 1e-15 * std::fabs(low); ++i) {
    double middle = low + (high - low) / 2;
    if (middle == low || middle == high) break;
    (StudentTLowerTail(middle, degreesOfFreedom) > q ? high : low) = middle;
  }
  double t = low + (high - low) / 2;
  return p < 0.5 ? t : -t;
}

double ChiSquareSurvival(double x, double degreesOfFreedom) {
  Require(degreesOfFreedom > 0, "the chi-square distribution needs degrees of freedom above 0");
  Require(!std::isnan(x), "the chi-square distribution function needs a number");
  if (x <= 0) return 1;
  return RegularizedUpperGamma(degreesOfFreedom / 2, x / 2);
}

}  // namespace makiru::tracker::experiments
