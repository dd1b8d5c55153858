#pragma once
// The distribution functions the experiment statistics need, in double precision and without a
// statistics library: the normal, Student's t and chi-square distributions, built on the
// regularized incomplete beta and gamma functions.
//
//   double critical = StudentTQuantile(0.975, 17.776);  // 2.1028..., for a 95% interval
//   double p = ChiSquareSurvival(3.84, 1);             // 0.0500...
//
// Every function is pure and safe to call from any thread. Arguments outside the domain (a
// probability outside (0, 1), degrees of freedom not above 0, NaN) throw std::invalid_argument:
// they are a caller's mistake, not data.
//
// Accuracy: close to the last digit for small parameters; the relative error grows with the
// larger parameter of the beta or gamma function: about 1e-11 for I_0.5(40000, 40000), and
// for Student's t below 1e-10 in the 97.5% quantile at 10^7 degrees of freedom and below
// 1e-8 at 10^9. That is far below what an experiment's p-value needs.

namespace makiru::tracker::experiments {

// I_x(a, b), for a, b > 0 and 0 <= x <= 1.
double RegularizedIncompleteBeta(double a, double b, double x);
// Q(a, x) = Gamma(a, x) / Gamma(a), the upper tail, for a > 0 and x >= 0.
double RegularizedUpperGamma(double a, double x);

double NormalCdf(double z);
// The z with NormalCdf(z) = p, for 0 < p < 1.
double NormalQuantile(double p);

double StudentTCdf(double t, double degreesOfFreedom);
// The t with StudentTCdf(t, df) = p, for 0 < p < 1; degrees of freedom need not be whole.
double StudentTQuantile(double p, double degreesOfFreedom);
// P(|T| >= |t|): the two-sided p-value of a t statistic, exact in the far tail too.
double StudentTTwoSided(double t, double degreesOfFreedom);

// P(X >= x) for a chi-square variable with the given degrees of freedom.
double ChiSquareSurvival(double x, double degreesOfFreedom);

}  // namespace makiru::tracker::experiments
