/*
 * Plain values whose operations return new results, apart from the compound assignments of
 * Vector3. Rotations are unit quaternions: angles come in as degrees, are turned into half angles
 * in radians by AngleAxis, and go back to degrees only in EulerAngles. Products of rotations read
 * from right to left, and the interpolations take their factor as given, without clamping it to
 * 0..1.
 */
#pragma once
// Value types of the world and the interface: vectors, rotations and colours, with the
// operations the game uses. Angles in the public API are in degrees, as in the scene data.

#include <algorithm>
#include <cmath>

namespace makiru {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  constexpr bool operator==(const Vector2&) const = default;
  float Magnitude() const { return std::sqrt(x * x + y * y); }
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { return *this = *this + o; }
  Vector3& operator-=(Vector3 o) { return *this = *this - o; }
  constexpr bool operator==(const Vector3&) const = default;

  static constexpr Vector3 Zero() { return {0, 0, 0}; }
  static constexpr Vector3 One() { return {1, 1, 1}; }
  static constexpr Vector3 Up() { return {0, 1, 0}; }
  static constexpr Vector3 Forward() { return {0, 0, 1}; }
  static constexpr Vector3 Right() { return {1, 0, 0}; }

  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  float Magnitude() const { return std::sqrt(Dot(*this, *this)); }
  // A vector too short to have a usable direction gives zero instead of a division by zero.
  Vector3 Normalized() const {
    const float m = Magnitude();
    return m > 1e-12f ? *this / m : Zero();
  }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
};

struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;

  static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }

  // The right operand is applied first: (a * b) * v equals a * (b * v).
  constexpr Quaternion operator*(Quaternion o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  // Compares components exactly, so q and its negation differ here although they are the same
  // rotation.
  constexpr bool operator==(const Quaternion&) const = default;

  // Rotates without building a matrix; the quaternion must have unit length. With 90 degrees about
  // Up, Forward gives t = (1.41, 0, 0), and the sum (0, 0, 1) + (1, 0, 0) + (0, 0, -1) is Right.
  Vector3 operator*(Vector3 v) const {
    const Vector3 u{x, y, z};
    const Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
  }

  // Negating the vector part inverts a unit quaternion only; there is no division by the squared
  // length.
  constexpr Quaternion Inverse() const { return {-x, -y, -z, w}; }

  static Quaternion AngleAxis(float degrees, Vector3 axis) {
    const Vector3 n = axis.Normalized();
    // A quaternion holds half the angle, so 90 degrees gives w = cos 45 = 0.71.
    const float h = degrees * kDeg2Rad * 0.5f;
    const float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
  }

  // Rotation by z, then x, then y (the order scene data uses for Euler angles).
  static Quaternion Euler(Vector3 degrees) {
    return AngleAxis(degrees.y, Vector3::Up()) * AngleAxis(degrees.x, Vector3::Right()) *
           AngleAxis(degrees.z, Vector3::Forward());
  }

  Vector3 EulerAngles() const {
    // Inverse of Euler() for the z-x-y order; angles in [0, 360).
    const float sinx = std::clamp(2.0f * (w * x - y * z), -1.0f, 1.0f);
    float ax, ay, az;
    // With x within about 0.8 degrees of straight up or down, y and z turn about the same line and
    // only their combination is known. All of it goes to y and z becomes 0: Euler of (90, 50, 20)
    // reads back as about (90, 30, 0), the same rotation in other angles.
    if (std::fabs(sinx) > 0.9999f) {
      ax = std::copysign(90.0f, sinx);
      ay = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z)) * kRad2Deg;
      az = 0;
    } else {
      ax = std::asin(sinx) * kRad2Deg;
      // Both arguments carry the factor cos x, which is positive in this branch, so atan2 still
      // finds the right quadrant.
      ay = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y)) * kRad2Deg;
      az = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z)) * kRad2Deg;
    }
    // fmod keeps the sign, so a negative remainder is moved up one turn: -90 becomes 270.
    auto wrap = [](float a) {
      a = std::fmod(a, 360.0f);
      return a < 0 ? a + 360.0f : a;
    };
    return {wrap(ax), wrap(ay), wrap(az)};
  }

  static Quaternion Slerp(Quaternion a, Quaternion b, float t) {
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // A quaternion and its negation are the same rotation; flipping b when the dot product is
    // negative makes the blend take the shorter way round.
    if (d < 0) {
      b = {-b.x, -b.y, -b.z, -b.w};
      d = -d;
    }
    // For nearly equal rotations sin(th) approaches zero and the division below would lose its
    // precision. A straight blend is close enough there, but it shortens the quaternion, so it is
    // scaled back to unit length.
    if (d > 0.9995f) {
      Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                   a.w + (b.w - a.w) * t};
      const float m = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
      return {r.x / m, r.y / m, r.z / m, r.w / m};
    }
    const float th = std::acos(d);
    // The weights move along the arc at constant speed: t = 0 gives 1 and 0, and halfway with th =
    // 60 degrees both are 0.5 / 0.87 = 0.58.
    const float sa = std::sin((1 - t) * th) / std::sin(th);
    const float sb = std::sin(t * th) / std::sin(th);
    return {a.x * sa + b.x * sb, a.y * sa + b.y * sb, a.z * sa + b.z * sb, a.w * sa + b.w * sb};
  }
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Lerp(Color x, Color y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
            x.a + (y.a - x.a) * t};
  }
};

// A factor outside 0..1 runs past the ends: from 10 to 20 with t = 1.5 gives 25. Pass it through
// Clamp01 first where that is unwanted.
inline float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}
inline float Clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace makiru
